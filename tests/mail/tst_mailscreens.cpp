// The mail panel on the real phone window: the four views, the mail list, the
// Mail, delete and display keys, and the soft keys, with real files.

#include "MailSupport.h"

#include "mail/MailClient.h"
#include "mail/MailLink.h"
#include "shell/MailPanel.h"
#include "mail/ShownText.h"
#include "shell/PhoneApplication.h"
#include "skins/SoftKey.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace MailSupport;

// Drives a started phone window through its own keys, list rows and text fields, then compares the
// current view, the visible controls, both mail boxes and the mailbox files on disk. Each test
// starts a phone on its own data folder, so neither mails nor typed text pass from one test to the
// next. The usual path is to deliver mails, press the Mail key to poll and open the menu, click a
// row, and wait until the send or the arrival alert is over before comparing. A slot with a
// matching _data function runs once per row of that table.
class MailScreensTest : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls initMain before it creates the application object. The attribute has to be set
    // by then, because Qt WebEngine shares OpenGL contexts with the widgets and the setting is
    // read when the application starts.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    // Runs once before the first test, so what it prepares is shared by the tests, unlike the
    // phone window and data folder, which each test makes for itself.
    void initTestCase() { preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s); }

    void views_data();
    void views();
    void mailKeyWhileBrowsingPollsAndOpensTheMenu_data();
    void mailKeyWhileBrowsingPollsAndOpensTheMenu();
    void menuRowSendsThenReceivesThenOpens_data();
    void menuRowSendsThenReceivesThenOpens();
    void menuWithoutASelectedRowDoesNothing();
    void rowChosenInABoxShowsThatMail_data();
    void rowChosenInABoxShowsThatMail();
    void longTextsAreShownCutAndKeptWhole();
    void mailsOfTwoPollsShowAsTheyWereTyped();
    void reply_data();
    void reply();
    void emptyInboxMailKeyOpensAnEmptyReply();
    void reEdit();
    void deleteMail_data();
    void deleteMail();
    void deleteOutsideTheBoxesOnlyLooksForALink();
    void everyoneIsOfferedFirst_data();
    void everyoneIsOfferedFirst();
    void mailKeyInComposeSendsAndShowsTheMenu_data();
    void mailKeyInComposeSendsAndShowsTheMenu();
    void backFromComposeKeepsSubjectAndBody();
    void composeLeftFilledIsSentByTheNextMenuClick();
    void findMailLink_data();
    void findMailLink();
    void linkInAMailOpensThePageOfTheDataFolder();
};

namespace {

// Sends a real press and release to the centre of the soft key, so the click passes through its
// mouse handling. The hardware keys are triggered with click() instead.
void clickKey(SoftKey *key)
{
    QTest::mouseClick(key, Qt::LeftButton);
}

// Lets the arrival alert run out, as it would while the pupil reads.
bool waitForTheAlert(const PhoneWindow &window)
{
    // Returns true as soon as the timer stops and false after five seconds; events are processed
    // meanwhile, without which the timer could not run out. It also returns true at once when no
    // alert is running, so call it after the poll that takes the mails in.
    return QTest::qWaitFor([&] { return !PhoneUi(window).shakeTimer->isActive(); }, 5000);
}

// Mails from other PCs taken in by the inbox row of the menu, oldest first.
void openInboxWith(PhoneFixture &phone, PhoneWindow &window, const QStringList &subjects,
                   const QString &from = u"PC09"_s)
{
    // Delivered in list order, so the last subject is the newest mail and stands in row 0. With an
    // empty list the function just opens the inbox on whatever the test delivered itself.
    for (const QString &subject : subjects)
        deliver(phone, sessionOf(window).roomPc().computerName, from, subject, u"body of "_s + subject);
    // This click already polls, and the click on the inbox row polls once more. By the time the
    // inbox opens, the delivered mails are in the box.
    PhoneUi(window).mailKey->click();
    // The list takes in newly polled mails when the arrival alert ends, so returning earlier would
    // leave a test with rows that change under it. A QVERIFY here would leave just this helper and
    // let the test go on, hence qFatal, which ends the whole program.
    clickRow(window, 0);
    if (!waitForTheAlert(window))
        qFatal("the arrival alert did not end");
}

// Mails sent to the PC itself, then the outbox row of the menu.
void openOutboxWith(PhoneWindow &window, const QStringList &subjects)
{
    // Addressing the PC itself guarantees a recipient that exists in the room; a mail to an
    // unknown name would not reach the outbox.
    const PhoneUi ui(window);
    ui.mailKey->click();
    // Each pass starts on the menu and ends there, since the Mail key in compose sends and goes
    // back to it. Waiting for the send keeps the mails in the order of the list, with the last
    // subject newest.
    for (const QString &subject : subjects) {
        typeNewMail(window, sessionOf(window).roomPc().computerName, subject, u"body of "_s + subject);
        ui.mailKey->click();
        waitForTheSend(window);
    }
    // The row click also receives, so the mails the PC sent to itself land in its inbox as well.
    clickRow(window, 1);
}

// The row of the menu that opens a view.
int menuRowOf(Screen view)
{
    // Maps to the row numbers that clickRow takes. The menu itself and the views outside the mail
    // panel have no row, so asking for one is a mistake in the test table and stops the program.
    switch (view) {
    case Screen::Inbox: return 0;
    case Screen::Outbox: return 1;
    case Screen::Compose: return 2;
    default: break;
    }
    qFatal("no row of the menu opens %s", QTest::toString(view));
    // Not reached, because qFatal does not return; it gives the function a value on its last path.
    return -1;
}

// The texts from top to bottom, which in a box means newest first. The view on top must have a
// list: in compose mailList() is null and this would dereference it.
QStringList rowsOf(const PhoneWindow &window)
{
    const QListWidget *list = PhoneUi(window).mailList();
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

// Gives -1 when nothing is selected and also when several rows are. It looks at the selection, not
// at the current row, which can remain after the selection is taken off. Like rowsOf, it needs a
// view with a list.
int selectedRow(const PhoneWindow &window)
{
    const QListWidget *list = PhoneUi(window).mailList();
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.size() == 1 ? list->row(selected.first()) : -1;
}

// The visible controls of the mail panel, by name: those over its views and
// those of the view on top of the stack.
QStringList shownControls(const PhoneWindow &window)
{
    // Looks at direct children of two layers, so parts inside a control, such as the viewport of
    // the list, are not counted. The stack of views is left out because it is the container of the
    // second layer. Controls without an object name are skipped, as there is nothing to report
    // them by.
    const PhoneUi ui(window);
    QStringList shown;
    for (const QWidget *layer : {static_cast<QWidget *>(ui.mailPanel), ui.views->currentWidget()}) {
        for (QWidget *control : layer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (control != ui.views && control->isVisibleTo(ui.mailPanel) && !control->objectName().isEmpty())
                shown << control->objectName();
        }
    }
    // The order of the children depends on how the panel was built. Sorting makes the result
    // comparable with a sorted expectation.
    shown.sort();
    return shown;
}

// A phone started on a data folder of its own, its controls and its
// computer name: where every test here begins.
struct MailPhone
{
    // Members are initialised in the order they are declared: the data folder first, then the
    // window started on it, then the controls and the name read from that window. Reordering them
    // would use a member before it exists. The tests bind the four by reference, so the struct has
    // to outlive those names.
    PhoneFixture phone;
    PhoneWindow &window = startPhone(phone);
    PhoneUi ui{window};
    QString self = sessionOf(window).roomPc().computerName;
};

// With the mail panel open the browser is expected at x 500; on the page it sits at the position
// of the address panel. Just x is compared here.
bool browserAside(const PhoneWindow &window)
{
    return PhoneUi(window).browser->x() == 500;
}

}

// Each row gives a view, the number of mails put in both boxes, and what the panel must then show.
// The titles end in a blank because the computer name is appended when they are compared. The
// subject and body columns hold what is left after opening the view from compose fields filled
// with "subject" and "body".
void MailScreensTest::views_data()
{
    QTest::addColumn<Screen>("view");
    QTest::addColumn<int>("mails");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("shown");
    // The body caption, the party caption and the left soft key; a null text
    // is not looked at, the menu looks at none.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");

    // The two controls common to all the views; the rows add their own to this list, and box holds
    // what the inbox and the outbox share with or without mail.
    const QStringList always = {"rightSoftKey", "title"};
    const QStringList box = {"mailList", "partyCaption", "dateCaption", "mailBody"};
    QTest::newRow("menu") << Screen::MailMenu << 1 << "メール " << always + QStringList{"menuList"} << QStringList{}
                          << "subject" << "body";
    // A box opens on its newest mail, whose delete key stands ready.
    QTest::newRow("inbox with mail") << Screen::Inbox << 1 << "受信 "
                                     << always + box + QStringList{"leftSoftKey", "deleteSoftKey"}
                                     << QStringList{"日時 t", "差出人 PC09", "返信"} << "subject" << "b";
    // Without mail the captions lose their values, and both the left and the delete soft key are
    // missing from the shown list. The left key still carries its text while hidden, which is why
    // a third text is given.
    QTest::newRow("empty inbox") << Screen::Inbox << 0 << "受信 " << always + box
                                 << QStringList{"日時", "差出人", "返信"} << "subject" << "";
    QTest::newRow("outbox with mail") << Screen::Outbox << 1 << "送信 "
                                      << always + box + QStringList{"leftSoftKey", "deleteSoftKey"}
                                      << QStringList{"日時 t", "宛先 PC09", "再編集"} << "subject" << "b";
    QTest::newRow("empty outbox") << Screen::Outbox << 0 << "送信 " << always + box
                                  << QStringList{"日時", "宛先", "再編集"} << "subject" << "";
    // Compose keeps the typed recipient but empties subject and body, so the last two columns are
    // empty. The null party text tells the test to skip that caption, whereas an empty string
    // would be compared.
    QTest::newRow("compose") << Screen::Compose << 0 << "新規メール作成 "
                             << always + QStringList{"recipientEntry", "leftSoftKey", "recipientCaption", "bodyCaption",
                                                     "subjectCaption", "bodyEntry", "subjectEntry"}
                             << QStringList{"本文", QString(), "送信"} << "" << "";
}

// Fills the boxes and the compose fields, makes the controls visible, opens the view and compares.
// Because "PC09" has no mailbox here, the send tried by a menu row fails and the recipient stays
// in its field in each view.
void MailScreensTest::views()
{
    QFETCH(Screen, view);
    QFETCH(int, mails);
    QFETCH(QString, title);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, texts);
    QFETCH(QString, subject);
    QFETCH(QString, body);

    MailPhone started;
    auto &[phone, window, ui, self] = started;
    // Appended straight to the boxes, with no poll and no send, so no arrival alert runs and the
    // values are exact. The fields are party, time, subject and body, as the captions "差出人 PC09"
    // and "日時 t" show.
    for (int i = 0; i < mails; ++i) {
        sessionOf(window).mailClient().box(MailFolder::Inbox).append({u"PC09"_s, u"t"_s, u"s"_s, u"b"_s});
        sessionOf(window).mailClient().box(MailFolder::Outbox).append({u"PC09"_s, u"t"_s, u"s"_s, u"b"_s});
    }
    // No PC09 in the room: what is written stays unsent through the menu's rows.
    ui.recipientEntry->setEditText(u"PC09"_s);
    ui.subjectEntry->setText(u"subject"_s);
    ui.bodyEntry->setPlainText(u"body"_s);
    // Every control shown first, so that the view has to hide what it does not use.
    const auto showEveryControl = [&] {
        for (QWidget *control : ui.mailPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            control->show();
    };

    // The controls have to be shown just before the step under test. For the menu that step is the
    // Mail key; for the other views it is the row click, and showing them any earlier would let
    // the opening of the menu hide them first.
    if (view == Screen::MailMenu) {
        showEveryControl();
        ui.mailKey->click();
    } else {
        ui.mailKey->click();
        showEveryControl();
        clickRow(window, menuRowOf(view));
    }

    QCOMPARE(sessionOf(window).screen(), view);
    // shownControls returns sorted names, so the expected list is sorted the same way.
    shown.sort();
    QCOMPARE(shownControls(window), shown);
    QVERIFY(ui.mailPanel->isVisible());
    QCOMPARE(ui.mailPanel->pos(), ui.addressPanel->pos());
    QCOMPARE(ui.title->text(), title + sessionOf(window).roomPc().computerName);
    QCOMPARE(ui.recipientEntry->currentText(), u"PC09"_s);
    QCOMPARE(ui.subjectEntry->text(), subject);
    // shownBody() follows the view: the menu yields the typed "body", a box with mail yields that
    // mail's "b", and an empty box or a new mail yields nothing.
    QCOMPARE(ui.shownBody()->toPlainText(), body);
    // The count must equal the mails put in by hand; one more would mean that the mail to "PC09"
    // had been taken as sent.
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), mails);
    if (!texts.isEmpty()) {
        QCOMPARE(ui.bodyCaption()->text(), texts.at(0));
        if (!texts.at(1).isNull())
            QCOMPARE(ui.partyCaption()->text(), texts.at(1));
        QCOMPARE(ui.leftSoftKey->text(), texts.at(2));
    }
    // The note is a child of the list's viewport, so shownControls does not see it and it is
    // checked separately. It exists in a box with mail too, but hidden.
    if (view == Screen::Inbox || view == Screen::Outbox) {
        // A box without mail says so where its rows would be.
        const QLabel *emptyNote = ui.mailList()->viewport()->findChild<QLabel *>(u"emptyNote"_s);
        QVERIFY(emptyNote);
        QCOMPARE(emptyNote->isVisible(), mails == 0);
        QCOMPARE(emptyNote->text(), u"メールはありません"_s);
    }
    if (view == Screen::Inbox && mails > 0) {
        // "削除" alone: a full-size key.
        QCOMPARE(ui.deleteSoftKey->height(), ui.leftSoftKey->height());
        // A font from a style sheet reaches a widget when it is polished, so the size is read
        // after forcing that.
        ui.deleteSoftKey->ensurePolished();
        QCOMPARE(ui.deleteSoftKey->font().pixelSize(), ui.leftSoftKey->font().pixelSize());
    }
    QVERIFY(phone.errors.isEmpty());
}

void MailScreensTest::mailKeyWhileBrowsingPollsAndOpensTheMenu_data()
{
    QTest::addColumn<bool>("addressEntry");
    QTest::newRow("from the page") << false;
    QTest::newRow("from the address entry") << true;
}

// Polls with one mail waiting and checks the menu, the inbox, the log and the recipient list.
// Starting from the address entry matters because its panel has to make way for the mail panel.
void MailScreensTest::mailKeyWhileBrowsingPollsAndOpensTheMenu()
{
    QFETCH(bool, addressEntry);
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    phone.writeFile(u"data/mail_box/notes.dat"_s, "");
    deliver(phone, self, u"PC08"_s, u"hello"_s, u"body"_s);
    if (addressEntry)
        ui.netKey->click();
    // Confirms the starting view; otherwise both rows of the table could end up testing the same
    // path.
    QCOMPARE(sessionOf(window).screen(), addressEntry ? Screen::AddressEntry : Screen::Page);
    // The poll refills the recipient list, and this text shows that refilling it leaves the typed
    // entry alone.
    ui.recipientEntry->setEditText(u"typed"_s);

    ui.mailKey->click();

    QCOMPARE(sessionOf(window).screen(), Screen::MailMenu);
    QVERIFY(ui.addressPanel->isHidden());
    QVERIFY(ui.mailPanel->isVisible());
    QVERIFY(browserAside(window));
    QCOMPARE(rowsOf(window), (QStringList{u"メール受信 Box"_s, u"メール送信 Box"_s, u"新規メール作成"_s}));
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), 1);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).at(0).subject, u"hello"_s);
    // Checked straight after the click, without waiting, because the timer stops by itself when
    // the alert has run out.
    QVERIFY(ui.shakeTimer->isActive());
    QCOMPARE(loggedTimes(phone, self, u"メール受信"_s), 1);
    QStringList names;
    for (int i = 0; i < ui.recipientEntry->count(); ++i)
        names << ui.recipientEntry->itemText(i);
    // The whole room first, then one name per mailbox of the folder, in the
    // order of the file names; notes.dat is no mailbox.
    QStringList pcs = {u"PC08"_s, self};
    // The computer name is not fixed in the test, so its place relative to "PC08" is worked out by
    // the same case-insensitive order that the list is expected to follow.
    pcs.sort(Qt::CaseInsensitive);
    QCOMPARE(names, QStringList{u"全員"_s} + pcs);
    QCOMPARE(ui.recipientEntry->currentText(), u"typed"_s);
    QVERIFY(phone.errors.isEmpty());
}

// The rows column lists the subjects newest first. "pending" is sent by the row click, after
// "waiting" was delivered, so it heads the inbox; the outbox holds "pending" alone. %1 stands for
// the computer name, known once the phone has started.
void MailScreensTest::menuRowSendsThenReceivesThenOpens_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Screen>("view");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("party");

    QTest::newRow("inbox") << 0 << Screen::Inbox << QStringList{"pending", "waiting"} << "差出人 %1";
    QTest::newRow("outbox") << 1 << Screen::Outbox << QStringList{"pending"} << "宛先 %1";
    QTest::newRow("new mail") << 2 << Screen::Compose << QStringList{} << "";
}

// The recipient is the PC itself, so one click shows the whole order: the mail goes out, comes
// back with the receive that follows, and is in the box when the view opens. Receiving before
// sending would leave the inbox with one mail.
void MailScreensTest::menuRowSendsThenReceivesThenOpens()
{
    QFETCH(int, row);
    QFETCH(Screen, view);
    QFETCH(QStringList, rows);
    QFETCH(QString, party);

    MailPhone started;
    auto &[phone, window, ui, self] = started;
    ui.mailKey->click();
    // A mail left in the compose fields, and one waiting in the mailbox.
    ui.recipientEntry->setEditText(self);
    ui.subjectEntry->setText(u"pending"_s);
    ui.bodyEntry->setPlainText(u"written before"_s);
    deliver(phone, self, u"PC09"_s, u"waiting"_s, u"from PC09"_s);

    clickRow(window, row);
    waitForTheSend(window);

    QCOMPARE(sessionOf(window).screen(), view);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), 1);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), 2);
    // A box counts from its oldest mail, the list from its newest. Index 0 is "waiting" here
    // although it stands in row 1 of the inbox.
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).at(0).subject, u"waiting"_s);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).at(1).party, self);
    QCOMPARE(loggedTimes(phone, self, u"メール送信"_s), 1);
    // One receive comes from the Mail key that opened the menu, the other from the row click.
    QCOMPARE(loggedTimes(phone, self, u"メール受信"_s), 2);
    // A receive empties the mailbox file down to a blank first line.
    QCOMPARE(phone.readFile(mailbox(self)), QByteArray("\r\n"));
    // The banner of the send stays over the view the click opened.
    QVERIFY(ui.banner->isVisible());
    QCOMPARE(ui.banner->text(), u"メール送信中"_s);
    if (row < 2) {
        QCOMPARE(rowsOf(window), rows);
        // A box opens with its newest mail selected, so the caption and body below belong to
        // "pending" in both boxes.
        QCOMPARE(selectedRow(window), 0);
        QCOMPARE(ui.partyCaption()->text(), party.arg(self));
        QCOMPARE(ui.shownBody()->toPlainText(), u"written before"_s);
        QVERIFY(!ui.bodyCaption()->text().isEmpty());
    } else {
        // Compose has no list, so mailList() is null there and the helpers that read rows cannot
        // be used.
        QVERIFY(!ui.mailList());
        QVERIFY(ui.subjectEntry->isVisible());
        QCOMPARE(ui.subjectEntry->text(), QString());
        QCOMPARE(ui.shownBody()->toPlainText(), QString());
    }
    QVERIFY(phone.errors.isEmpty());
}

// Leaves a known recipient in the field and a mail in the mailbox, so that a send or a receive set
// off by the click would show in the counts at the end.
void MailScreensTest::menuWithoutASelectedRowDoesNothing()
{
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    ui.mailKey->click();
    ui.recipientEntry->setEditText(sessionOf(window).roomPc().computerName);
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC09"_s, u"waiting"_s, u"b"_s);
    // The pupil moves onto the first row with the arrow key, then takes the
    // selection off it again with Ctrl and a click: a click on no row.
    QTest::keyClick(ui.mailList(), Qt::Key_Down);
    QCOMPARE(selectedRow(window), 0);
    // Created after the arrow key, so the single signal counted below belongs to the mouse click.
    QSignalSpy clicked(&mailPanelOf(window), &MailPanel::rowClicked);

    QTest::mouseClick(ui.mailList()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      ui.mailList()->visualItemRect(ui.mailList()->item(0)).center());

    // The click did reach the panel. What follows is therefore the result of having no selected
    // row, not of a click that got lost.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(selectedRow(window), -1);
    QCOMPARE(sessionOf(window).screen(), Screen::MailMenu);
    QCOMPARE(rowsOf(window).size(), 3);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), 0);
    // The delivered mail is still in its file: no poll took place.
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), 0);
    QCOMPARE(ui.recipientEntry->currentText(), sessionOf(window).roomPc().computerName);
}

// The subjects arrive as "one", "two", "three", so row 0 is "three" and row 2 is "one". The keys
// start from row 0, which is selected on opening: End goes to row 2 and the arrow up from there to
// row 1, "two".
void MailScreensTest::rowChosenInABoxShowsThatMail_data()
{
    QTest::addColumn<bool>("outbox");
    QTest::addColumn<QList<int>>("keys");  // pressed from the newest row; none: a click on the row
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("subject");

    QTest::newRow("inbox newest, clicked") << false << QList<int>{} << 0 << "three";
    QTest::newRow("inbox oldest, clicked") << false << QList<int>{} << 2 << "one";
    QTest::newRow("outbox middle, clicked") << true << QList<int>{} << 1 << "two";
    QTest::newRow("inbox, arrow down") << false << QList<int>{Qt::Key_Down} << 1 << "two";
    QTest::newRow("inbox, End") << false << QList<int>{Qt::Key_End} << 2 << "one";
    QTest::newRow("inbox, End then arrow up") << false << QList<int>{Qt::Key_End, Qt::Key_Up} << 1 << "two";
    QTest::newRow("outbox, arrow down twice") << true << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2 << "one";
    QTest::newRow("outbox, down and Home") << true << QList<int>{Qt::Key_Down, Qt::Key_Home} << 0 << "three";
}

// Opens the wanted box with three mails, then chooses one by mouse or keyboard. Both ways have to
// update the body, the captions and the delete key.
void MailScreensTest::rowChosenInABoxShowsThatMail()
{
    QFETCH(bool, outbox);
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    QFETCH(QString, subject);

    MailPhone started;
    auto &[phone, window, ui, self] = started;
    const QStringList subjects = {u"one"_s, u"two"_s, u"three"_s};
    if (outbox)
        openOutboxWith(window, subjects);
    else
        openInboxWith(phone, window, subjects);
    // Another mail shown first, so that only the choice can show this one.
    ui.shownBody()->clear();
    // Clearing matters most for the click on row 0: it is selected already, so the mail has to be
    // shown again on the click itself, without a change of selection.
    ui.partyCaption()->clear();

    if (keys.isEmpty())
        clickRow(window, row);
    for (const int key : keys)
        QTest::keyClick(ui.mailList(), Qt::Key(key));

    QCOMPARE(selectedRow(window), row);
    QCOMPARE(ui.shownBody()->toPlainText(), u"body of "_s + subject);
    QCOMPARE(ui.partyCaption()->text(), (outbox ? u"宛先 "_s + sessionOf(window).roomPc().computerName : u"差出人 PC09"_s));
    QVERIFY(ui.bodyCaption()->text().startsWith(u"日時 "_s));
    // "日時 " alone is three characters, so a longer text means that a time follows it.
    QVERIFY(ui.bodyCaption()->text().size() > 3);
    QVERIFY(ui.deleteSoftKey->isVisible());
    QCOMPARE(sessionOf(window).screen(), outbox ? Screen::Outbox : Screen::Inbox);
    QVERIFY(phone.errors.isEmpty());
}

// Texts long enough to freeze the phone while they are laid out: a body
// without a space and a subject of millions of characters.
void MailScreensTest::longTextsAreShownCutAndKeptWhole()
{
    // Takes one oversized mail through the list, the body, the captions and a reply. The shown
    // texts are cut to the limits of ShownText and marked, while the entry in the box keeps its
    // full length.
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    const QString mark = u"…（以下略）"_s;
    // Two characters repeated two million times, four million in all. The body is a link followed
    // by 300,000 letters without a break, and the party is 1,002 characters long.
    const QString subject = u"件名"_s.repeated(2000000);
    const QString body = u"http://tavoro/risk/x.html"_s + QString(300000, u'w');
    const QString party = u"PC"_s + QString(1000, u'9');
    // Delivered before "short", so the long mail is the older one: row 1 in the list, index 0 in
    // the box.
    deliver(phone, sessionOf(window).roomPc().computerName, party, subject, body);
    openInboxWith(phone, window, {u"short"_s}, u"PC09"_s);
    QCOMPARE(rowsOf(window), (QStringList{u"short"_s, subject.first(ShownText::LineLimit) + mark}));

    QTest::keyClick(ui.mailList(), Qt::Key_Down);
    QCOMPARE(ui.shownBody()->toPlainText(), body.first(ShownText::BodyLimit) + mark);
    QCOMPARE(ui.partyCaption()->text(), u"差出人 "_s + party.first(ShownText::LineLimit) + mark);
    // The link at the start of the body is found in the text shown.
    QVERIFY(ui.displaySoftKey->isVisible());
    // Going away and coming back checks that showing the mail again cuts it in the same way.
    clickRow(window, 0);
    QCOMPARE(ui.shownBody()->toPlainText(), u"body of short"_s);
    clickRow(window, 1);
    QCOMPARE(ui.shownBody()->toPlainText(), body.first(ShownText::BodyLimit) + mark);

    // The mail stays whole in its box.
    const MailEntry stored = sessionOf(window).mailClient().box(MailFolder::Inbox).at(0);
    QCOMPARE(stored.subject, subject);
    QCOMPARE(stored.body, body);
    QCOMPARE(stored.party, party);

    // A reply starts from what was shown.
    ui.mailKey->click();
    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    // The cut is made after "Re:" is put in front, so the limit covers those three characters and
    // the reply keeps three fewer of the subject than the list row shows.
    QCOMPARE(ui.subjectEntry->text(), (u"Re:"_s + subject).first(ShownText::LineLimit) + mark);
    QCOMPARE(ui.recipientEntry->currentText(), party.first(ShownText::LineLimit) + mark);
    QCOMPARE(ui.shownBody()->toPlainText(), body.first(ShownText::BodyLimit) + mark);
    QVERIFY(phone.errors.isEmpty());
}

// Received mails keep their mailbox lines and are decoded when shown: what
// the pupil sees must be what the sender typed, escapes and Japanese text
// included, across two polls and a line that holds no mail.
void MailScreensTest::mailsOfTwoPollsShowAsTheyWereTyped()
{
    // Compares the shown texts with the typed ones at four points: after the first poll, after the
    // second while its alert runs, once that alert is over, and in a reply.
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    struct Typed
    {
        QString from, subject, body;
    };
    // Texts chosen to collide with the mailbox format: real line breaks, an escape character typed
    // before "n", a doubled one, and "#c#", which separates the fields of a mailbox line. If the
    // stored form were shown undecoded, or split wrongly, a comparison would fail.
    const QList<Typed> first{{u"PC07"_s, u"ESC\x1bn typed"_s, u"line one\nline two\x1b\x1bn\nend"_s},
                             {u"PC08"_s, u"#c#明日の連絡#c"_s, u"体操服 http://tavoro/risk/a.html #c# です"_s}};
    // Half-width katakana, and characters such as 𠮷 and 😀 that code page 932 cannot hold directly.
    // The body ends in a line break, which must not be trimmed.
    const QList<Typed> second{{u"PC09"_s, u"ｶﾀｶﾅと漢字、𠮷田😀"_s, u"二通目 剝がす頰 ゔ\n"_s}};
    for (const Typed &mail : first)
        deliver(phone, self, mail.from, mail.subject, mail.body);
    ui.mailKey->click();
    clickRow(window, 0);
    // The first alert has to be over here, so that the later wait is for the alert of the second
    // poll.
    QVERIFY(waitForTheAlert(window));
    QCOMPARE(rowsOf(window), (QStringList{first[1].subject, first[0].subject}));
    QCOMPARE(ui.shownBody()->toPlainText(), first[1].body);
    QVERIFY(ui.displaySoftKey->isVisible());
    // An address on the virtual site is turned into a path in the data folder of the PC.
    QCOMPARE(sessionOf(window).linkAddress(), sessionOf(window).roomPc().dataDir + u"risk/a.html"_s);

    // A second poll while the list shows the first: a hand-edited line
    // without a separator, then a mail.
    phone.writeFile(mailbox(self), phone.readFile(mailbox(self)) + "note by hand\r\n");
    deliver(phone, self, second[0].from, second[0].subject, second[0].body);
    // Polls through the client, not a key, so the inbox stays open with its two old rows while the
    // box grows.
    sessionOf(window).mailClient().poll();
    // Two mails from the first poll and one from the second; the line without a separator adds
    // nothing.
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), 3);
    // The box holds three mails but the list still has two rows. Row 1 must give the mail it was
    // made for, the older of the first poll; counting from the newest mail in the box would give
    // the other one.
    QTest::keyClick(ui.mailList(), Qt::Key_Down);
    QCOMPARE(ui.shownBody()->toPlainText(), first[0].body);
    QCOMPARE(ui.partyCaption()->text(), u"差出人 "_s + first[0].from);
    QCOMPARE(ui.bodyCaption()->text(), u"日時 2026/12/14 9:00:00"_s);

    QVERIFY(waitForTheAlert(window));
    // The end of the alert brings the new row in, and the newest mail is shown in place of the one
    // being read.
    QCOMPARE(rowsOf(window), (QStringList{second[0].subject, first[1].subject, first[0].subject}));
    QCOMPARE(ui.shownBody()->toPlainText(), second[0].body);
    QTest::keyClick(ui.mailList(), Qt::Key_End);
    QCOMPARE(ui.shownBody()->toPlainText(), first[0].body);
    ui.mailKey->click();
    QCOMPARE(ui.subjectEntry->text(), u"Re:"_s + first[0].subject);
    QCOMPARE(ui.recipientEntry->currentText(), first[0].from);
    QVERIFY(phone.errors.isEmpty());
}

// Delivered as "one", "two", "Re:three", so row 0 is "Re:three" and row 2 is "one". The prefix is
// added even where one is present, which gives "Re:Re:three".
void MailScreensTest::reply_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("softKey");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("subject");

    QTest::newRow("newest, Mail key") << 0 << false << "PC09" << "Re:Re:three";
    QTest::newRow("oldest, soft key") << 2 << true << "PC09" << "Re:one";
    QTest::newRow("to the spam responder") << 1 << true << "spam_Mail" << "Re:two";
}

// The Mail key and the left soft key must lead to the same reply: sender as recipient, prefixed
// subject and unchanged body.
void MailScreensTest::reply()
{
    QFETCH(int, row);
    QFETCH(bool, softKey);
    QFETCH(QString, from);
    QFETCH(QString, subject);

    MailPhone started;
    auto &[phone, window, ui, self] = started;
    openInboxWith(phone, window, {u"one"_s, u"two"_s, u"Re:three"_s}, from);
    clickRow(window, row);
    // Read before the key is pressed, because afterwards shownBody() belongs to compose.
    const QString body = ui.shownBody()->toPlainText();

    if (softKey)
        clickKey(ui.leftSoftKey);
    else
        ui.mailKey->click();

    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    QCOMPARE(ui.subjectEntry->text(), subject);
    QCOMPARE(ui.recipientEntry->currentText(), from);
    QCOMPARE(ui.shownBody()->toPlainText(), body);
    QVERIFY(ui.subjectEntry->isVisible());
    QVERIFY(!ui.mailList());
    QCOMPARE(ui.leftSoftKey->text(), u"送信"_s);
    QVERIFY(browserAside(window));
}

// With no mail the left soft key is hidden, yet the Mail key still opens a reply. Nothing is there
// to copy, so the recipient is empty and the subject is the bare prefix.
void MailScreensTest::emptyInboxMailKeyOpensAnEmptyReply()
{
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    ui.mailKey->click();
    clickRow(window, 0);
    QCOMPARE(sessionOf(window).screen(), Screen::Inbox);
    QVERIFY(ui.leftSoftKey->isHidden());

    ui.mailKey->click();

    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    QVERIFY(ui.recipientEntry->isVisible());
    QCOMPARE(ui.recipientEntry->currentText(), QString());
    QCOMPARE(ui.subjectEntry->text(), u"Re:"_s);
}

// Picks the older mail, in row 1, so that a re-edit which took the newest instead would fail. The
// subject returns without a prefix, unlike in a reply.
void MailScreensTest::reEdit()
{
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    openOutboxWith(window, {u"first"_s, u"second"_s});
    QCOMPARE(sessionOf(window).screen(), Screen::Outbox);
    QCOMPARE(ui.leftSoftKey->text(), u"再編集"_s);
    clickRow(window, 1);

    clickKey(ui.leftSoftKey);

    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    QCOMPARE(ui.subjectEntry->text(), u"first"_s);
    QCOMPARE(ui.recipientEntry->currentText(), sessionOf(window).roomPc().computerName);
    QCOMPARE(ui.shownBody()->toPlainText(), u"body of first"_s);
    QVERIFY(ui.subjectEntry->isVisible());
}

// With three mails the rows read m2, m1, m0. The selection keeps its row number where a row is
// left there: deleting row 1 leaves m2, m0 with m0 selected. Deleting row 2 leaves no such row, so
// it moves up to row 1, m1. After the only mail it is -1.
void MailScreensTest::deleteMail_data()
{
    QTest::addColumn<bool>("outbox");
    QTest::addColumn<int>("mails");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selected");

    for (const bool outbox : {false, true}) {
        const QString box = outbox ? u"outbox, "_s : u"inbox, "_s;
        QTest::newRow(qPrintable(box + u"first row"_s)) << outbox << 3 << 0 << QStringList{"m1", "m0"} << 0;
        QTest::newRow(qPrintable(box + u"middle row"_s)) << outbox << 3 << 1 << QStringList{"m2", "m0"} << 1;
        QTest::newRow(qPrintable(box + u"last row"_s)) << outbox << 3 << 2 << QStringList{"m2", "m1"} << 1;
        QTest::newRow(qPrintable(box + u"only mail"_s)) << outbox << 1 << 0 << QStringList{} << -1;
    }
}

// Deletes with the up key, then checks that the box, the rows, the selection and the shown mail
// still agree. If they drifted apart, the next key press could act on a mail other than the one
// displayed.
void MailScreensTest::deleteMail()
{
    QFETCH(bool, outbox);
    QFETCH(int, mails);
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(int, selected);

    MailPhone started;
    auto &[phone, window, ui, self] = started;
    QStringList subjects;
    for (int i = 0; i < mails; ++i)
        subjects << u"m%1"_s.arg(i);
    if (outbox)
        openOutboxWith(window, subjects);
    else
        openInboxWith(phone, window, subjects);
    clickRow(window, row);

    ui.upKey->click();

    const MailBox &box = sessionOf(window).mailClient().box(outbox ? MailFolder::Outbox : MailFolder::Inbox);
    QCOMPARE(box.subjectsNewestFirst(), left);
    QCOMPARE(rowsOf(window), left);
    QCOMPARE(selectedRow(window), selected);
    if (selected >= 0) {
        QCOMPARE(ui.shownBody()->toPlainText(), u"body of "_s + left.at(selected));
        QVERIFY(ui.deleteSoftKey->isVisible());
        QVERIFY(ui.leftSoftKey->isVisible());
    } else {
        // The captions are compared to the last character, including the blank after 宛先 and 日時.
        QCOMPARE(ui.partyCaption()->text(), outbox ? u"宛先 "_s : u"差出人"_s);
        QCOMPARE(ui.bodyCaption()->text(), u"日時 "_s);
        QCOMPARE(ui.shownBody()->toPlainText(), QString());
        QVERIFY(ui.leftSoftKey->isHidden());
        QVERIFY(ui.deleteSoftKey->isHidden());
        QVERIFY(ui.displaySoftKey->isHidden());
        // Nothing left to delete: the key does nothing more.
        ui.upKey->click();
        QVERIFY(ui.deleteSoftKey->isHidden());
    }
    QCOMPARE(sessionOf(window).screen(), outbox ? Screen::Outbox : Screen::Inbox);
}

// The up key deletes in a box, but on the menu it just looks for a link in the body. The test sets
// up what could be mistaken for a deletion: a mail in the inbox and a selected row.
void MailScreensTest::deleteOutsideTheBoxesOnlyLooksForALink()
{
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    openInboxWith(phone, window, {u"kept"_s});
    // The net key leads back to the menu, first from the inbox and then from compose.
    ui.netKey->click();
    QCOMPARE(sessionOf(window).screen(), Screen::MailMenu);
    clickRow(window, 2);
    ui.netKey->click();
    QCOMPARE(sessionOf(window).screen(), Screen::MailMenu);
    ui.mailList()->setCurrentRow(1);
    ui.bodyEntry->setPlainText(u"see http://example.com/a"_s);
    // The body of the kept mail has no link, so the address found below can come just from the
    // text typed here.
    QCOMPARE(sessionOf(window).linkAddress(), QString());

    ui.upKey->click();

    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), 1);
    QCOMPARE(sessionOf(window).screen(), Screen::MailMenu);
    QCOMPARE(rowsOf(window).size(), 3);
    QVERIFY(ui.deleteSoftKey->isVisible());
    QVERIFY(ui.displaySoftKey->isVisible());
    // An address outside the virtual site is kept as written, without the data folder in front.
    QCOMPARE(sessionOf(window).linkAddress(), u"http://example.com/a"_s);
}

void MailScreensTest::everyoneIsOfferedFirst_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("chosen from the list") << true;
    QTest::newRow("typed") << false;
}

// 全員 heads the address list from the start and after each poll; chosen
// there, it sends to every mailbox of the room, as typing it does.
void MailScreensTest::everyoneIsOfferedFirst()
{
    QFETCH(bool, chosen);
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    // Reads the list anew on each call, since a poll refills it.
    const auto offered = [&ui] {
        QStringList names;
        for (int i = 0; i < ui.recipientEntry->count(); ++i)
            names << ui.recipientEntry->itemText(i);
        return names;
    };
    QCOMPARE(offered(), QStringList{u"全員"_s});
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    phone.writeFile(u"data/mail_box/log_PC09.dat"_s, "\r\n");
    ui.mailKey->click();
    clickRow(window, 2);
    QCOMPARE(ui.recipientEntry->currentText(), QString());
    QCOMPARE(offered().first(), u"全員"_s);
    // After 全員 come "PC08", "PC09" and the PC itself, whose own mailbox lies in the same folder.
    QCOMPARE(offered().mid(1).size(), 3);

    if (chosen) {
        // Goes through the real popup. It opens and closes over several turns of the event loop,
        // so both are awaited: a click before it is visible would miss, and going on before it
        // closes would read the entry too early.
        ui.recipientEntry->showPopup();
        QAbstractItemView *list = ui.recipientEntry->view();
        QTRY_VERIFY(list->isVisible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QTRY_VERIFY(!list->isVisible());
    } else {
        ui.recipientEntry->setEditText(u"全員"_s);
    }
    QCOMPARE(ui.recipientEntry->currentText(), u"全員"_s);
    ui.subjectEntry->setText(u"連絡"_s);
    ui.bodyEntry->setPlainText(u"みなさんへ"_s);
    clickKey(ui.leftSoftKey);
    waitForTheSend(window);

    // Prints the collected errors when the check fails, which a plain QVERIFY would not.
    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
    for (const QString &pc : {u"PC08"_s, u"PC09"_s, self}) {
        // The first line of a mailbox is blank, so the mails start at the second.
        const QList<QByteArray> mails = linesOf(phone, mailbox(pc)).mid(1);
        QCOMPARE(mails.size(), 1);
        const QStringList fields = Cp932::toUnicode(mails[0]).split(u"#c#"_s);
        QCOMPARE(fields.value(0), self);
        // The recipient field names the single PC, not 全員: the mail is addressed separately for
        // each mailbox. mid(4) takes everything after the first four fields, so a surplus field
        // would fail too.
        QCOMPARE(fields.value(3), pc);
        QCOMPARE(fields.mid(4), (QStringList{u"連絡"_s, u"みなさんへ"_s}));
    }
    // Three mailboxes received the mail, but the outbox records it once.
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), 1);
}

void MailScreensTest::mailKeyInComposeSendsAndShowsTheMenu_data()
{
    QTest::addColumn<bool>("known");
    QTest::newRow("to a PC of the room") << true;
    QTest::newRow("to nobody") << false;
}

// Both cases end on the menu. A mail that was sent empties the fields and shows the banner; one to
// an unknown name keeps what was typed, so that the pupil does not lose it.
void MailScreensTest::mailKeyInComposeSendsAndShowsTheMenu()
{
    QFETCH(bool, known);
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    ui.mailKey->click();
    const QString recipient = known ? sessionOf(window).roomPc().computerName : u"PC99"_s;
    typeNewMail(window, recipient, u"s"_s, u"b"_s);

    ui.mailKey->click();
    waitForTheSend(window);

    QCOMPARE(sessionOf(window).screen(), Screen::MailMenu);
    QCOMPARE(rowsOf(window).size(), 3);
    QVERIFY(ui.mailList()->isVisible());
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), known ? 1 : 0);
    QCOMPARE(ui.banner->isVisible(), known);
    QCOMPARE(ui.recipientEntry->currentText(), known ? QString() : recipient);
    QCOMPARE(ui.subjectEntry->text(), known ? QString() : u"s"_s);
    QCOMPARE(ui.shownBody()->toPlainText(), known ? QString() : u"b"_s);

    // The Mail key on the menu changes nothing.
    const QStringList before = rowsOf(window);
    ui.mailKey->click();
    QCOMPARE(sessionOf(window).screen(), Screen::MailMenu);
    QCOMPARE(rowsOf(window), before);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), known ? 1 : 0);
}

// The right soft key returns to the menu without sending. It drops the recipient and leaves
// subject and body, the reverse of opening a new mail from the menu.
void MailScreensTest::backFromComposeKeepsSubjectAndBody()
{
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    ui.mailKey->click();
    typeNewMail(window, u"PC99"_s, u"題名"_s, u"本文\n二行目"_s);

    clickKey(ui.rightSoftKey);

    QCOMPARE(sessionOf(window).screen(), Screen::MailMenu);
    QCOMPARE(ui.recipientEntry->currentText(), QString());
    QCOMPARE(ui.subjectEntry->text(), u"題名"_s);
    QCOMPARE(ui.shownBody()->toPlainText(), u"本文\n二行目"_s);
    QCOMPARE(rowsOf(window).size(), 3);
}

// Leaving compose with the display key keeps the fields, and the send is tried again by the next
// click on a menu row. The first half goes through this with an unknown recipient, the second with
// a known one.
void MailScreensTest::composeLeftFilledIsSentByTheNextMenuClick()
{
    MailPhone started;
    auto &[phone, window, ui, self] = started;
    ui.mailKey->click();
    typeNewMail(window, u"PC99"_s, u"unsent"_s, u"to nobody"_s);
    ui.displayKey->click();  // the display key leaves the fields filled
    QCOMPARE(sessionOf(window).screen(), Screen::Page);
    ui.mailKey->click();
    // Coming back with the Mail key puts nothing in the outbox.
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), 0);

    // Nobody by that name: the new mail keeps the recipient, drops the rest.
    clickRow(window, 2);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), 0);
    QCOMPARE(ui.recipientEntry->currentText(), u"PC99"_s);
    QCOMPARE(ui.subjectEntry->text(), QString());
    QCOMPARE(ui.shownBody()->toPlainText(), QString());

    // A recipient of the room: the next menu click sends it.
    ui.recipientEntry->setEditText(sessionOf(window).roomPc().computerName);
    // The display key again leaves compose with filled fields. The outbox row then sends first and
    // opens afterwards, so the new mail is already in the list.
    ui.subjectEntry->setText(u"later"_s);
    ui.displayKey->click();
    ui.mailKey->click();
    clickRow(window, 1);
    waitForTheSend(window);
    QCOMPARE(sessionOf(window).screen(), Screen::Outbox);
    QCOMPARE(rowsOf(window), QStringList{u"later"_s});
}

// "<data>" stands for the data folder, which is known once a phone has started, and the test
// replaces it. The table fixes where a link ends: at a Japanese character, "&", "%" or "+". From
// "a.html?x=1&y=2" remains "a.html?x=1", and from "a%20b.html" just "a".
void MailScreensTest::findMailLink_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("link");  // empty: the earlier link stays
    QTest::addColumn<bool>("offered");

    const QString prefix = VirtualSitePrefix;
    QTest::newRow("no link keeps the earlier one") << "こんにちは" << "" << false;
    QTest::newRow("two links, the first counts") << "http://a.example/1 http://b.example/2"
                                                 << "http://a.example/1" << true;
    QTest::newRow("Japanese right after") << prefix + "risk/x.htmlを見て" << "<data>risk/x.html" << true;
    QTest::newRow("ampersand cuts") << prefix + "a.html?x=1&y=2" << "<data>a.html?x=1" << true;
    QTest::newRow("percent cuts") << prefix + "a%20b.html" << "<data>a" << true;
    QTest::newRow("plus cuts") << prefix + "a+b.html" << "<data>a" << true;
    // The search for the scheme is case-sensitive, so this body counts as having no link. In the
    // next row the scheme matches but the site name does not, so the address stays as written.
    QTest::newRow("capital scheme is not found") << "HTTP://tavoro/risk/x.html" << "" << false;
    QTest::newRow("prefix in other letters stays") << "http://TAVORO/risk/x.html" << "http://TAVORO/risk/x.html" << true;
}

// Shows a mail with a known link first, then the mail of the table row, to tell "no link found"
// from "link cleared".
void MailScreensTest::findMailLink()
{
    QFETCH(QString, body);
    QFETCH(QString, link);
    QFETCH(bool, offered);

    MailPhone started;
    auto &[phone, window, ui, self] = started;
    const QString dataDir = sessionOf(window).roomPc().dataDir;
    // The mail to look at, then a newer one: the inbox opens on the newer
    // one, whose link is the one found earlier.
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC09"_s, u"to look at"_s, body);
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC09"_s, u"earlier"_s, VirtualSitePrefix + u"page2.html"_s);
    // Both mails are delivered already, so no subjects are passed; the call polls and opens the
    // inbox on the newer one.
    openInboxWith(phone, window, {});
    const QString earlier = dataDir + u"page2.html"_s;
    QCOMPARE(sessionOf(window).linkAddress(), earlier);

    clickRow(window, 1);

    QCOMPARE(ui.shownBody()->toPlainText(), body);
    // replace() changes the string it is called on, so it works on a copy. An empty link means the
    // address found earlier must still be there, although the display key is hidden.
    QCOMPARE(sessionOf(window).linkAddress(), link.isEmpty() ? earlier : QString(link).replace(u"<data>"_s, dataDir));
    QVERIFY(ui.deleteSoftKey->isVisible());
    QCOMPARE(ui.displaySoftKey->isVisible(), offered);
    // Offered, the two middle keys are small; alone, "削除" is full size.
    const SoftKey *sizedLike = offered ? ui.displaySoftKey : ui.leftSoftKey;
    QCOMPARE(ui.deleteSoftKey->height(), sizedLike->height());
    ui.deleteSoftKey->ensurePolished();
    QCOMPARE(ui.deleteSoftKey->font().pixelSize(), sizedLike->font().pixelSize());
}

// Follows a link from the mail to the loaded page. The phone is started by hand here, because
// MailPhone would start it before the page is written to the data folder.
void MailScreensTest::linkInAMailOpensThePageOfTheDataFolder()
{
    PhoneFixture phone;
    QDir(phone.root()).mkpath(u"data/risk"_s);
    phone.writeFile(u"data/risk/x.html"_s, "<html><body>risk</body></html>");
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    // The load of the start page is waited out first. The second wait below then needs a new
    // signal, which comes from the page behind the link.
    QSignalSpy loaded(ui.browser, &QWebEngineView::loadFinished);
    QVERIFY(loaded.wait(20000));
    const QString page = sessionOf(window).roomPc().dataDir + u"risk/x.html"_s;
    deliver(phone, sessionOf(window).roomPc().computerName, u"spam_Mail"_s, u"plain"_s, u"no link here"_s);
    deliver(phone, sessionOf(window).roomPc().computerName, u"spam_Mail"_s, u"当選"_s,
            u"こちらへ "_s + VirtualSitePrefix + u"risk/x.html"_s);
    openInboxWith(phone, window, {});
    QCOMPARE(ui.shownBody()->toPlainText(), u"こちらへ "_s + VirtualSitePrefix + u"risk/x.html"_s);
    QVERIFY(ui.displaySoftKey->isVisible());
    QCOMPARE(sessionOf(window).linkAddress(), page);

    // A mail without a link hides the display soft key, the link stays.
    clickRow(window, 1);
    QVERIFY(ui.displaySoftKey->isHidden());
    QCOMPARE(sessionOf(window).linkAddress(), page);
    // Back to the mail with the link, which brings the display key into view again for the click.
    clickRow(window, 0);

    clickKey(ui.displaySoftKey);

    QCOMPARE(sessionOf(window).screen(), Screen::Page);
    QVERIFY(ui.mailPanel->isHidden());
    // The browser returns from its place aside to the position it has on the page.
    QCOMPARE(ui.browser->pos(), ui.addressPanel->pos());
    // Loading runs in the background, so the address is compared after the signal, with up to 20
    // seconds allowed.
    QVERIFY(loaded.wait(20000));
    QCOMPARE(ui.browser->url(), QUrl::fromLocalFile(page));
    QVERIFY(phone.errors.isEmpty());
}

// Creates main(), which calls initMain before the application exists. The class is declared in a
// source file, so the moc output is included after it; without that the meta-object code would be
// missing at link time.
QTEST_MAIN(MailScreensTest)
#include "tst_mailscreens.moc"
