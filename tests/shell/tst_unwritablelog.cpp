// An activity log that cannot be written never changes what the pupil sees:
// each mail action of the window still ends on its screen, with its mails in
// and out, and the log's failure is shown in one box, which tells the pupil
// that only the record is missing.

#include "PhoneFixture.h"

#include "mail/MailClient.h"
#include "mail/MailLine.h"
#include "platform/PupilWords.h"
#include "shell/PhoneApplication.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class UnwritableLogTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s); }

    void mailActionsShowTheirScreen_data();
    void mailActionsShowTheirScreen();
};

namespace {

enum class Action { MailKey, InboxRow, OutboxRow, NewMailRow };

// A mailbox line as another PC of the room appends it.
void deliverFromAnotherPc(const PhoneFixture &phone, const PhoneWindow &window)
{
    const QString mailbox = u"data/mail_box/log_%1.dat"_s.arg(sessionOf(window).roomPc().computerName);
    phone.writeFile(mailbox, phone.readFile(mailbox)
                                 + MailLine::compose(u"PC09"_s, u"10.0.0.9"_s, u"2026/12/14 9:00:00"_s,
                                                     sessionOf(window).roomPc().computerName, u"届いた"_s, u"本文"_s)
                                 + "\r\n");
}

// The title the mail panel shows over a screen of its own.
QString titleOf(Screen screen)
{
    switch (screen) {
    case Screen::MailMenu: return u"メール "_s;
    case Screen::Inbox: return u"受信 "_s;
    case Screen::Outbox: return u"送信 "_s;
    case Screen::Compose: return u"新規メール作成 "_s;
    case Screen::Page:
    case Screen::AddressEntry:
        break;
    }
    qFatal("the mail panel has no title for this screen");
}

}

void UnwritableLogTest::mailActionsShowTheirScreen_data()
{
    QTest::addColumn<Screen>("from");
    QTest::addColumn<bool>("newMailTyped");  // a new mail to another PC, typed and left in its view
    QTest::addColumn<bool>("mailWaiting");   // a mail from another PC in this PC's mailbox
    QTest::addColumn<Action>("action");
    QTest::addColumn<Screen>("expected");
    // What the pupil reads first in each box, in order: a send shows its own
    // box after the event that sent, and says the mail went out.
    QTest::addColumn<QStringList>("told");

    const QString notRecorded = PupilWords::failed(PupilWords::Failed::Record);
    const QString sent = PupilWords::sentButNotTo({});
    QTest::newRow("Mail on the page, a mail waiting")
        << Screen::Page << false << true << Action::MailKey << Screen::MailMenu << QStringList{notRecorded};
    QTest::newRow("Mail on the address entry, a mail waiting")
        << Screen::AddressEntry << false << true << Action::MailKey << Screen::MailMenu << QStringList{notRecorded};
    QTest::newRow("inbox row, a mail waiting")
        << Screen::MailMenu << false << true << Action::InboxRow << Screen::Inbox << QStringList{notRecorded};
    QTest::newRow("new-mail row, a mail waiting")
        << Screen::MailMenu << false << true << Action::NewMailRow << Screen::Compose << QStringList{notRecorded};
    QTest::newRow("send key") << Screen::Compose << true << false << Action::MailKey << Screen::MailMenu << QStringList{sent};
    QTest::newRow("outbox row, a new mail left and a mail waiting")
        << Screen::MailMenu << true << true << Action::OutboxRow << Screen::Outbox << QStringList{sent, notRecorded};
    QTest::newRow("inbox row, a new mail left")
        << Screen::MailMenu << true << false << Action::InboxRow << Screen::Inbox << QStringList{sent};
}

void UnwritableLogTest::mailActionsShowTheirScreen()
{
    QFETCH(Screen, from);
    QFETCH(bool, newMailTyped);
    QFETCH(bool, mailWaiting);
    QFETCH(Action, action);
    QFETCH(Screen, expected);
    QFETCH(QStringList, told);

    PhoneFixture phone;
    PhoneWindow &window = phone.start();
    window.show();
    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
    const PhoneUi ui(window);
    const QString pc = sessionOf(window).roomPc().computerName;

    const QString otherMailbox = u"data/mail_box/log_PC09.dat"_s;
    phone.writeFile(otherMailbox, "\r\n");
    if (newMailTyped) {
        reachScreen(window, Screen::Compose);
        ui.recipientEntry->setEditText(u"PC09"_s);
        ui.subjectEntry->setText(u"送った"_s);
        ui.bodyEntry->setPlainText(u"本文"_s);
        // Left by the display key, whose way out keeps the recipient: the
        // mail goes out with the next click on a row of the menu.
        if (from != Screen::Compose) {
            ui.displayKey->click();
            reachScreen(window, from);
        }
    } else {
        reachScreen(window, from);
    }
    QCOMPARE(sessionOf(window).screen(), from);
    // A folder where the log file was: every line appended to it fails.
    const QString log = sessionOf(window).activityLog().path();
    QVERIFY(QFile::remove(log) && QDir().mkdir(log));
    if (mailWaiting)
        deliverFromAnotherPc(phone, window);

    switch (action) {
    case Action::MailKey: ui.mailKey->click(); break;
    case Action::InboxRow: clickRow(window, 0); break;
    case Action::OutboxRow: clickRow(window, 1); break;
    case Action::NewMailRow: clickRow(window, 2); break;
    }
    // A mail goes out on a thread of its own; its view follows once it has
    // gone, before the arrival alert's first tick.
    if (sessionOf(window).sending())
        QVERIFY(QSignalSpy(&sessionOf(window), &PhoneSession::sendEnded).wait(10000));

    QCOMPARE(sessionOf(window).screen(), expected);
    QVERIFY(ui.mailPanel->isVisible());
    QVERIFY(ui.title->text().startsWith(titleOf(expected)));
    QCOMPARE(ui.mailList() != nullptr, expected != Screen::Compose);

    MailClient &mail = sessionOf(window).mailClient();
    if (mailWaiting) {
        QCOMPARE(mail.box(MailFolder::Inbox).count(), 1);
        QCOMPARE(mail.box(MailFolder::Inbox).at(0).subject, u"届いた"_s);
    }
    if (expected == Screen::Inbox && mailWaiting)
        QCOMPARE(ui.mailList()->item(0)->text(), u"届いた"_s);
    if (newMailTyped) {
        // Sent and completed: in the other PC's mailbox and the outbox, the
        // view emptied, the sending banner over the screen reached.
        const QList<QByteArray> delivered = phone.readFile(otherMailbox).split('\n');
        QCOMPARE(delivered.size(), 3);
        const std::optional<MailEntry> line = MailLine::read(delivered.at(1).chopped(1));
        QVERIFY(line);
        QCOMPARE(line->party, pc);
        QCOMPARE(line->subject, u"送った"_s);
        QCOMPARE(mail.box(MailFolder::Outbox).count(), 1);
        QCOMPARE(mail.box(MailFolder::Outbox).at(0).subject, u"送った"_s);
        QVERIFY(ui.recipientEntry->currentText().isEmpty());
        QVERIFY(ui.subjectEntry->text().isEmpty());
        QVERIFY(ui.banner->isVisible());
        QCOMPARE(ui.banner->text(), u"メール送信中"_s);
    }

    // The boxes, the send's own one after the event that sent.
    QTRY_COMPARE(phone.errors.size(), told.size());
    QCoreApplication::processEvents();
    QCOMPARE(phone.toPupil, told);
    for (const QString &error : std::as_const(phone.errors))
        QVERIFY2(error.contains(log), qPrintable(error));
}

QTEST_MAIN(UnwritableLogTest)
#include "tst_unwritablelog.moc"
