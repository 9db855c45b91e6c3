// The mail panel on the real phone window: the four views, the mail list, the
// Mail, delete and display keys, and the soft keys, with real files.

#include "MailSupport.h"

#include "mail/MailLink.h"
#include "shell/PhoneApplication.h"
#include "skins/SoftKey.h"

#include <QComboBox>
#include <QFrame>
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

class MailScreensTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s); }

    void views_data();
    void views();
    void mailKeyWhileBrowsingPollsAndOpensTheMenu_data();
    void mailKeyWhileBrowsingPollsAndOpensTheMenu();
    void menuRowSendsThenReceivesThenOpens_data();
    void menuRowSendsThenReceivesThenOpens();
    void menuWithoutASelectedRowDoesNothing();
    void listClickInABoxShowsThatMail_data();
    void listClickInABoxShowsThatMail();
    void reply_data();
    void reply();
    void emptyInboxMailKeyOpensAnEmptyReply();
    void reEdit();
    void deleteMail_data();
    void deleteMail();
    void deleteOutsideTheBoxesOnlyLooksForALink();
    void mailKeyInComposeSendsAndShowsTheMenu_data();
    void mailKeyInComposeSendsAndShowsTheMenu();
    void backFromComposeKeepsSubjectAndBody();
    void composeLeftFilledIsSentByTheNextMenuClick();
    void findMailLink_data();
    void findMailLink();
    void linkInAMailOpensThePageOfTheDataFolder();
};

namespace {

void clickKey(SoftKey *key)
{
    QTest::mouseClick(key, Qt::LeftButton);
}

// Lets the arrival alert run out, as it would while the pupil reads.
bool waitForTheAlert(const PhoneWindow &window)
{
    return QTest::qWaitFor([&] { return !PhoneUi(window).shakeTimer->isActive(); }, 5000);
}

// Mails from other PCs taken in by the inbox row of the menu, oldest first.
void openInboxWith(PhoneFixture &phone, PhoneWindow &window, const QStringList &subjects,
                   const QString &from = u"PC09"_s)
{
    for (const QString &subject : subjects)
        deliver(phone, window.roomPc().computerName, from, subject, u"body of "_s + subject);
    PhoneUi(window).mailKey->click();
    clickRow(window, 0);
    if (!waitForTheAlert(window))
        qFatal("the arrival alert did not end");
}

// Mails sent to the PC itself, then the outbox row of the menu.
void openOutboxWith(PhoneWindow &window, const QStringList &subjects)
{
    const PhoneUi ui(window);
    ui.mailKey->click();
    for (const QString &subject : subjects) {
        clickRow(window, 2);
        ui.recipientEntry->setEditText(window.roomPc().computerName);
        ui.subjectEntry->setText(subject);
        ui.bodyEntry->setPlainText(u"body of "_s + subject);
        ui.mailKey->click();
    }
    clickRow(window, 1);
}

// The row of the menu that opens a view.
int menuRowOf(Screen view)
{
    switch (view) {
    case Screen::Inbox: return 0;
    case Screen::Outbox: return 1;
    case Screen::Compose: return 2;
    default: qFatal("no row of the menu opens %s", QTest::toString(view));
    }
}

QStringList rowsOf(const PhoneWindow &window)
{
    const QListWidget *list = PhoneUi(window).mailList;
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

int selectedRow(const PhoneWindow &window)
{
    const QListWidget *list = PhoneUi(window).mailList;
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.size() == 1 ? list->row(selected.first()) : -1;
}

// The visible controls of the mail panel, by name.
QStringList shownControls(const PhoneWindow &window)
{
    const QFrame *panel = PhoneUi(window).mailPanel;
    QStringList shown;
    for (QWidget *control : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisibleTo(panel) && !control->objectName().isEmpty())
            shown << control->objectName();
    }
    shown.sort();
    return shown;
}

bool browserAside(const PhoneWindow &window)
{
    return PhoneUi(window).browser->x() == 500;
}

}

void MailScreensTest::views_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("mails");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("shown");

    const QStringList always = {"lblButtonRight", "lblMailTitle"};
    QTest::newRow("menu") << "menu" << 1 << "メール " << always + QStringList{"ListBox1"};
    QTest::newRow("inbox with mail") << "inbox" << 1 << "受信 "
                                     << always + QStringList{"ListBox1", "lblButtonLeft", "lblButtonUp",
                                                             "lblMailAddress", "lblNewBody", "txtNewBody"};
    QTest::newRow("empty inbox") << "inbox" << 0 << "受信 "
                                 << always + QStringList{"ListBox1", "lblMailAddress", "lblNewBody", "txtNewBody"};
    QTest::newRow("outbox with mail") << "outbox" << 1 << "送信 "
                                      << always + QStringList{"ListBox1", "lblButtonLeft", "lblMailAddress",
                                                              "lblNewBody", "txtNewBody"};
    QTest::newRow("empty outbox") << "outbox" << 0 << "送信 "
                                  << always + QStringList{"ListBox1", "lblMailAddress", "lblNewBody", "txtNewBody"};
    QTest::newRow("compose") << "compose" << 0 << "新規メール作成 "
                             << always + QStringList{"ComboBoxMail", "lblButtonLeft", "lblNewAddress", "lblNewBody",
                                                     "lblNewSubject", "txtNewBody", "txtNewSubject"};
}

void MailScreensTest::views()
{
    QFETCH(QString, view);
    QFETCH(int, mails);
    QFETCH(QString, title);
    QFETCH(QStringList, shown);

    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    for (int i = 0; i < mails; ++i) {
        form.mailClient()->box(MailFolder::Inbox).append({u"PC09"_s, u"t"_s, u"s"_s, u"b"_s});
        form.mailClient()->box(MailFolder::Outbox).append({u"PC09"_s, u"t"_s, u"s"_s, u"b"_s});
    }
    PhoneUi(form).recipientEntry->setEditText(u"PC09"_s);
    PhoneUi(form).subjectEntry->setText(u"subject"_s);
    PhoneUi(form).bodyEntry->setPlainText(u"body"_s);
    for (QWidget *control : PhoneUi(form).mailPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->show();

    if (view == u"menu")
        form.ShowMailMenu();
    else if (view == u"inbox")
        form.ShowInbox();
    else if (view == u"outbox")
        form.ShowOutbox();
    else
        form.ShowNewMail();

    shown.sort();
    QCOMPARE(shownControls(form), shown);
    QVERIFY(PhoneUi(form).mailPanel->isVisible());
    QCOMPARE(PhoneUi(form).mailPanel->pos(), PhoneUi(form).addressPanel->pos());
    QCOMPARE(PhoneUi(form).title->text(), title + form.roomPc().computerName);
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), u"PC09"_s);
    QCOMPARE(PhoneUi(form).subjectEntry->text(), u"subject"_s);
    QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), u"body"_s);
    const QMap<QString, QStringList> texts = {
        {u"inbox"_s, {u"日時"_s, u"差出人"_s, u"返信"_s}},
        {u"outbox"_s, {u"日時"_s, u"宛先"_s, u"再編集"_s}},
        {u"compose"_s, {u"本文"_s, QString(), u"送信"_s}},
    };
    if (texts.contains(view)) {
        QCOMPARE(PhoneUi(form).bodyCaption->text(), texts[view].at(0));
        if (view != u"compose")
            QCOMPARE(PhoneUi(form).partyCaption->text(), texts[view].at(1));
        QCOMPARE(PhoneUi(form).leftSoftKey->text(), texts[view].at(2));
    }
    if (view == u"inbox" && mails > 0) {
        // "削除" alone: a full-size key.
        QCOMPARE(PhoneUi(form).deleteSoftKey->height(), PhoneUi(form).leftSoftKey->height());
        PhoneUi(form).deleteSoftKey->ensurePolished();
        QCOMPARE(PhoneUi(form).deleteSoftKey->font().pixelSize(), PhoneUi(form).leftSoftKey->font().pixelSize());
    }
}

void MailScreensTest::mailKeyWhileBrowsingPollsAndOpensTheMenu_data()
{
    QTest::addColumn<bool>("addressEntry");
    QTest::newRow("from the page") << false;
    QTest::newRow("from the address entry") << true;
}

void MailScreensTest::mailKeyWhileBrowsingPollsAndOpensTheMenu()
{
    QFETCH(bool, addressEntry);
    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    phone.writeFile(u"data/mail_box/notes.dat"_s, "");
    deliver(phone, form.roomPc().computerName, u"PC08"_s, u"hello"_s, u"body"_s);
    if (addressEntry)
        PhoneUi(form).netKey->click();
    PhoneUi(form).recipientEntry->setEditText(u"typed"_s);

    PhoneUi(form).mailKey->click();

    QCOMPARE(form.Mode, u"M"_s);
    QVERIFY(PhoneUi(form).addressPanel->isHidden());
    QVERIFY(PhoneUi(form).mailPanel->isVisible());
    QVERIFY(browserAside(form));
    QCOMPARE(rowsOf(form), (QStringList{u"メール受信 Box"_s, u"メール送信 Box"_s, u"新規メール作成"_s}));
    QCOMPARE(form.mailClient()->box(MailFolder::Inbox).count(), 1);
    QCOMPARE(form.mailClient()->box(MailFolder::Inbox).at(0).subject, u"hello"_s);
    QVERIFY(PhoneUi(form).shakeTimer->isActive());
    QCOMPARE(loggedTimes(phone, form.roomPc().computerName, u"メール受信"_s), 1);
    QStringList names;
    for (int i = 0; i < PhoneUi(form).recipientEntry->count(); ++i)
        names << PhoneUi(form).recipientEntry->itemText(i);
    // One name per file of the folder, in the order of the file names.
    QStringList expected = {u"log_PC08.dat"_s, u"notes.dat"_s, u"log_"_s + form.roomPc().computerName + u".dat"_s};
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(names, expected.replaceInStrings(u"log_"_s, QString()).replaceInStrings(u".dat"_s, QString()));
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), u"typed"_s);
    QVERIFY(phone.errors.isEmpty());
}

void MailScreensTest::menuRowSendsThenReceivesThenOpens_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("party");

    QTest::newRow("inbox") << 0 << "RM" << QStringList{"pending", "waiting"} << "差出人 %1";
    QTest::newRow("outbox") << 1 << "SM" << QStringList{"pending"} << "宛先 %1";
    QTest::newRow("new mail") << 2 << "NM" << QStringList{} << "";
}

void MailScreensTest::menuRowSendsThenReceivesThenOpens()
{
    QFETCH(int, row);
    QFETCH(QString, mode);
    QFETCH(QStringList, rows);
    QFETCH(QString, party);

    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    PhoneUi(form).mailKey->click();
    // A mail left in the compose fields, and one waiting in the mailbox.
    PhoneUi(form).recipientEntry->setEditText(form.roomPc().computerName);
    PhoneUi(form).subjectEntry->setText(u"pending"_s);
    PhoneUi(form).bodyEntry->setPlainText(u"written before"_s);
    deliver(phone, form.roomPc().computerName, u"PC09"_s, u"waiting"_s, u"from PC09"_s);

    clickRow(form, row);

    QCOMPARE(form.Mode, mode);
    QCOMPARE(form.mailClient()->box(MailFolder::Outbox).count(), 1);
    QCOMPARE(form.mailClient()->box(MailFolder::Inbox).count(), 2);
    QCOMPARE(form.mailClient()->box(MailFolder::Inbox).at(0).subject, u"waiting"_s);
    QCOMPARE(form.mailClient()->box(MailFolder::Inbox).at(1).party, form.roomPc().computerName);
    QCOMPARE(loggedTimes(phone, form.roomPc().computerName, u"メール送信"_s), 1);
    QCOMPARE(loggedTimes(phone, form.roomPc().computerName, u"メール受信"_s), 2);
    QCOMPARE(phone.readFile(mailbox(form.roomPc().computerName)), QByteArray("\r\n"));
    // The banner of the send stays over the view the click opened.
    QVERIFY(PhoneUi(form).banner->isVisible());
    QCOMPARE(PhoneUi(form).banner->text(), u"メール送信中"_s);
    if (row < 2) {
        QCOMPARE(rowsOf(form), rows);
        QCOMPARE(selectedRow(form), 0);
        QCOMPARE(PhoneUi(form).partyCaption->text(), party.arg(form.roomPc().computerName));
        QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), u"written before"_s);
        QVERIFY(!PhoneUi(form).bodyCaption->text().isEmpty());
    } else {
        QVERIFY(PhoneUi(form).mailList->isHidden());
        QVERIFY(PhoneUi(form).subjectEntry->isVisible());
        QCOMPARE(PhoneUi(form).subjectEntry->text(), QString());
        QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), QString());
    }
    QVERIFY(phone.errors.isEmpty());
}

void MailScreensTest::menuWithoutASelectedRowDoesNothing()
{
    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    PhoneUi(form).mailKey->click();
    PhoneUi(form).recipientEntry->setEditText(form.roomPc().computerName);
    deliver(phone, form.roomPc().computerName, u"PC09"_s, u"waiting"_s, u"b"_s);

    form.ListBox1Click();

    QCOMPARE(form.Mode, u"M"_s);
    QCOMPARE(form.mailClient()->box(MailFolder::Outbox).count(), 0);
    QCOMPARE(form.mailClient()->box(MailFolder::Inbox).count(), 0);
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), form.roomPc().computerName);
}

void MailScreensTest::listClickInABoxShowsThatMail_data()
{
    QTest::addColumn<bool>("outbox");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("subject");

    QTest::newRow("inbox newest") << false << 0 << "three";
    QTest::newRow("inbox oldest") << false << 2 << "one";
    QTest::newRow("outbox middle") << true << 1 << "two";
}

void MailScreensTest::listClickInABoxShowsThatMail()
{
    QFETCH(bool, outbox);
    QFETCH(int, row);
    QFETCH(QString, subject);

    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    const QStringList subjects = {u"one"_s, u"two"_s, u"three"_s};
    if (outbox)
        openOutboxWith(form, subjects);
    else
        openInboxWith(phone, form, subjects);

    clickRow(form, row);

    QCOMPARE(selectedRow(form), row);
    QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), u"body of "_s + subject);
    QCOMPARE(PhoneUi(form).partyCaption->text(), (outbox ? u"宛先 "_s + form.roomPc().computerName : u"差出人 PC09"_s));
    QVERIFY(PhoneUi(form).bodyCaption->text().startsWith(u"日時 "_s));
    QVERIFY(PhoneUi(form).bodyCaption->text().size() > 3);
    QVERIFY(PhoneUi(form).deleteSoftKey->isVisible());
    QCOMPARE(form.Mode, outbox ? u"SM"_s : u"RM"_s);
}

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

void MailScreensTest::reply()
{
    QFETCH(int, row);
    QFETCH(bool, softKey);
    QFETCH(QString, from);
    QFETCH(QString, subject);

    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    openInboxWith(phone, form, {u"one"_s, u"two"_s, u"Re:three"_s}, from);
    clickRow(form, row);
    const QString body = PhoneUi(form).bodyEntry->toPlainText();

    if (softKey)
        clickKey(PhoneUi(form).leftSoftKey);
    else
        PhoneUi(form).mailKey->click();

    QCOMPARE(form.Mode, u"NM"_s);
    QCOMPARE(PhoneUi(form).subjectEntry->text(), subject);
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), from);
    QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), body);
    QVERIFY(PhoneUi(form).subjectEntry->isVisible());
    QVERIFY(PhoneUi(form).mailList->isHidden());
    QCOMPARE(PhoneUi(form).leftSoftKey->text(), u"送信"_s);
    QVERIFY(browserAside(form));
}

void MailScreensTest::emptyInboxMailKeyOpensAnEmptyReply()
{
    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    PhoneUi(form).mailKey->click();
    clickRow(form, 0);
    QCOMPARE(form.Mode, u"RM"_s);
    QVERIFY(PhoneUi(form).leftSoftKey->isHidden());

    PhoneUi(form).mailKey->click();

    QCOMPARE(form.Mode, u"NM"_s);
    QVERIFY(PhoneUi(form).recipientEntry->isVisible());
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), QString());
    QCOMPARE(PhoneUi(form).subjectEntry->text(), u"Re:"_s);
}

void MailScreensTest::reEdit()
{
    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    openOutboxWith(form, {u"first"_s, u"second"_s});
    QCOMPARE(form.Mode, u"SM"_s);
    QCOMPARE(PhoneUi(form).leftSoftKey->text(), u"再編集"_s);
    clickRow(form, 1);

    clickKey(PhoneUi(form).leftSoftKey);

    QCOMPARE(form.Mode, u"NM"_s);
    QCOMPARE(PhoneUi(form).subjectEntry->text(), u"first"_s);
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), form.roomPc().computerName);
    QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), u"body of first"_s);
    QVERIFY(PhoneUi(form).subjectEntry->isVisible());
}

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

void MailScreensTest::deleteMail()
{
    QFETCH(bool, outbox);
    QFETCH(int, mails);
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(int, selected);

    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    QStringList subjects;
    for (int i = 0; i < mails; ++i)
        subjects << u"m%1"_s.arg(i);
    if (outbox)
        openOutboxWith(form, subjects);
    else
        openInboxWith(phone, form, subjects);
    clickRow(form, row);

    PhoneUi(form).upKey->click();

    const MailBox &box = outbox ? form.mailClient()->box(MailFolder::Outbox) : form.mailClient()->box(MailFolder::Inbox);
    QCOMPARE(box.subjectsNewestFirst(), left);
    QCOMPARE(rowsOf(form), left);
    QCOMPARE(selectedRow(form), selected);
    if (selected >= 0) {
        QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), u"body of "_s + left.at(selected));
        QVERIFY(PhoneUi(form).deleteSoftKey->isVisible());
        QVERIFY(PhoneUi(form).leftSoftKey->isVisible());
    } else {
        QCOMPARE(PhoneUi(form).partyCaption->text(), outbox ? u"宛先 "_s : u"差出人"_s);
        QCOMPARE(PhoneUi(form).bodyCaption->text(), u"日時 "_s);
        QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), QString());
        QVERIFY(PhoneUi(form).leftSoftKey->isHidden());
        QVERIFY(PhoneUi(form).deleteSoftKey->isHidden());
        QVERIFY(PhoneUi(form).displaySoftKey->isHidden());
        // Nothing left to delete: the key does nothing more.
        PhoneUi(form).upKey->click();
        QVERIFY(PhoneUi(form).deleteSoftKey->isHidden());
    }
    QCOMPARE(form.Mode, outbox ? u"SM"_s : u"RM"_s);
}

void MailScreensTest::deleteOutsideTheBoxesOnlyLooksForALink()
{
    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    openInboxWith(phone, form, {u"kept"_s});
    form.NetKey();
    QCOMPARE(form.Mode, u"M"_s);
    clickRow(form, 2);
    form.NetKey();
    PhoneUi(form).mailList->setCurrentRow(1);
    PhoneUi(form).bodyEntry->setPlainText(u"see http://example.com/a"_s);

    PhoneUi(form).upKey->click();

    QCOMPARE(form.mailClient()->box(MailFolder::Inbox).count(), 1);
    QCOMPARE(form.Mode, u"M"_s);
    QVERIFY(PhoneUi(form).deleteSoftKey->isVisible());
    QVERIFY(PhoneUi(form).displaySoftKey->isVisible());
    QCOMPARE(form.LinkUrl, u"http://example.com/a"_s);
}

void MailScreensTest::mailKeyInComposeSendsAndShowsTheMenu_data()
{
    QTest::addColumn<bool>("known");
    QTest::newRow("to a PC of the room") << true;
    QTest::newRow("to nobody") << false;
}

void MailScreensTest::mailKeyInComposeSendsAndShowsTheMenu()
{
    QFETCH(bool, known);
    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    PhoneUi(form).mailKey->click();
    clickRow(form, 2);
    const QString recipient = known ? form.roomPc().computerName : u"PC99"_s;
    PhoneUi(form).recipientEntry->setEditText(recipient);
    PhoneUi(form).subjectEntry->setText(u"s"_s);
    PhoneUi(form).bodyEntry->setPlainText(u"b"_s);

    PhoneUi(form).mailKey->click();

    QCOMPARE(form.Mode, u"M"_s);
    QCOMPARE(rowsOf(form).size(), 3);
    QVERIFY(PhoneUi(form).mailList->isVisible());
    QCOMPARE(form.mailClient()->box(MailFolder::Outbox).count(), known ? 1 : 0);
    QCOMPARE(PhoneUi(form).banner->isVisible(), known);
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), known ? QString() : recipient);
    QCOMPARE(PhoneUi(form).subjectEntry->text(), known ? QString() : u"s"_s);
    QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), known ? QString() : u"b"_s);

    // The Mail key on the menu changes nothing.
    const QStringList before = rowsOf(form);
    PhoneUi(form).mailKey->click();
    QCOMPARE(form.Mode, u"M"_s);
    QCOMPARE(rowsOf(form), before);
    QCOMPARE(form.mailClient()->box(MailFolder::Outbox).count(), known ? 1 : 0);
}

void MailScreensTest::backFromComposeKeepsSubjectAndBody()
{
    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    PhoneUi(form).mailKey->click();
    clickRow(form, 2);
    PhoneUi(form).recipientEntry->setEditText(u"PC99"_s);
    PhoneUi(form).subjectEntry->setText(u"題名"_s);
    PhoneUi(form).bodyEntry->setPlainText(u"本文\n二行目"_s);

    clickKey(PhoneUi(form).rightSoftKey);

    QCOMPARE(form.Mode, u"M"_s);
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), QString());
    QCOMPARE(PhoneUi(form).subjectEntry->text(), u"題名"_s);
    QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), u"本文\n二行目"_s);
    QCOMPARE(rowsOf(form).size(), 3);
}

void MailScreensTest::composeLeftFilledIsSentByTheNextMenuClick()
{
    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    PhoneUi(form).mailKey->click();
    clickRow(form, 2);
    PhoneUi(form).recipientEntry->setEditText(u"PC99"_s);
    PhoneUi(form).subjectEntry->setText(u"unsent"_s);
    PhoneUi(form).bodyEntry->setPlainText(u"to nobody"_s);
    PhoneUi(form).displayKey->click();  // the display key leaves the fields filled
    QCOMPARE(form.Mode, u"W"_s);
    PhoneUi(form).mailKey->click();
    QCOMPARE(form.mailClient()->box(MailFolder::Outbox).count(), 0);

    // Nobody by that name: the new mail keeps the recipient, drops the rest.
    clickRow(form, 2);
    QCOMPARE(form.mailClient()->box(MailFolder::Outbox).count(), 0);
    QCOMPARE(PhoneUi(form).recipientEntry->currentText(), u"PC99"_s);
    QCOMPARE(PhoneUi(form).subjectEntry->text(), QString());
    QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), QString());

    // A recipient of the room: the next menu click sends it.
    PhoneUi(form).recipientEntry->setEditText(form.roomPc().computerName);
    PhoneUi(form).subjectEntry->setText(u"later"_s);
    PhoneUi(form).displayKey->click();
    PhoneUi(form).mailKey->click();
    clickRow(form, 1);
    QCOMPARE(form.Mode, u"SM"_s);
    QCOMPARE(rowsOf(form), QStringList{u"later"_s});
}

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
    QTest::newRow("capital scheme is not found") << "HTTP://tavoro/risk/x.html" << "" << false;
    QTest::newRow("prefix in other letters stays") << "http://TAVORO/risk/x.html" << "http://TAVORO/risk/x.html" << true;
}

void MailScreensTest::findMailLink()
{
    QFETCH(QString, body);
    QFETCH(QString, link);
    QFETCH(bool, offered);

    PhoneFixture phone;
    PhoneWindow &form = startPhone(phone);
    form.ShowInbox();
    form.LinkUrl = u"earlier"_s;
    PhoneUi(form).bodyEntry->setPlainText(body);

    form.FindMailLink();

    QCOMPARE(form.LinkUrl, link.isEmpty() ? u"earlier"_s : QString(link).replace(u"<data>"_s, form.roomPc().dataDir));
    QVERIFY(PhoneUi(form).deleteSoftKey->isVisible());
    QCOMPARE(PhoneUi(form).displaySoftKey->isVisible(), offered);
    // Offered, the two middle keys are small; alone, "削除" is full size.
    const SoftKey *sizedLike = offered ? PhoneUi(form).displaySoftKey : PhoneUi(form).leftSoftKey;
    QCOMPARE(PhoneUi(form).deleteSoftKey->height(), sizedLike->height());
    PhoneUi(form).deleteSoftKey->ensurePolished();
    QCOMPARE(PhoneUi(form).deleteSoftKey->font().pixelSize(), sizedLike->font().pixelSize());
}

void MailScreensTest::linkInAMailOpensThePageOfTheDataFolder()
{
    PhoneFixture phone;
    QDir(phone.root()).mkpath(u"data/risk"_s);
    phone.writeFile(u"data/risk/x.html"_s, "<html><body>risk</body></html>");
    PhoneWindow &form = startPhone(phone);
    QSignalSpy loaded(PhoneUi(form).browser, &QWebEngineView::loadFinished);
    QVERIFY(loaded.wait(20000));
    deliver(phone, form.roomPc().computerName, u"spam_Mail"_s, u"plain"_s, u"no link here"_s);
    deliver(phone, form.roomPc().computerName, u"spam_Mail"_s, u"当選"_s,
            u"こちらへ "_s + VirtualSitePrefix + u"risk/x.html"_s);
    openInboxWith(phone, form, {});
    QCOMPARE(PhoneUi(form).bodyEntry->toPlainText(), u"こちらへ "_s + VirtualSitePrefix + u"risk/x.html"_s);
    QVERIFY(PhoneUi(form).displaySoftKey->isVisible());
    QCOMPARE(form.LinkUrl, form.roomPc().dataDir + u"risk/x.html"_s);

    // A mail without a link hides the display soft key, the link stays.
    clickRow(form, 1);
    QVERIFY(PhoneUi(form).displaySoftKey->isHidden());
    QCOMPARE(form.LinkUrl, form.roomPc().dataDir + u"risk/x.html"_s);
    clickRow(form, 0);

    clickKey(PhoneUi(form).displaySoftKey);

    QCOMPARE(form.Mode, u"W"_s);
    QVERIFY(PhoneUi(form).mailPanel->isHidden());
    QCOMPARE(PhoneUi(form).browser->pos(), PhoneUi(form).addressPanel->pos());
    QVERIFY(loaded.wait(20000));
    QCOMPARE(PhoneUi(form).browser->url(), QUrl::fromLocalFile(form.roomPc().dataDir + u"risk/x.html"_s));
    QVERIFY(phone.errors.isEmpty());
}

QTEST_MAIN(MailScreensTest)
#include "tst_mailscreens.moc"
