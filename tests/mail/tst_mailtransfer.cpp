// Sending and receiving on the real phone window: the kinds of recipient, the
// files each send writes, the sending banner, the reading of the mailbox and
// the arrival alert.

#include "EventLoopLag.h"
#include "MailSupport.h"

#include "mail/MailClient.h"
#include "shell/MailPanel.h"
#include "phone/ArrivalShake.h"
#include "platform/ChangeWatch.h"
#include "platform/PupilWords.h"
#include "shell/PhoneApplication.h"
#include "shell/PupilErrors.h"
#include "skins/SoftKey.h"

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

using namespace Qt::StringLiterals;
using namespace MailSupport;

class MailTransferTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void initTestCase() { preparePhoneApplication(u"携帯電話指導用ソフトTavoroLAN"_s); }

    void sendMail_data();
    void sendMail();
    void sendToABusyMailboxFailsAndWritesNothing();
    void failureAfterDeliveryCompletesTheSend_data();
    void failureAfterDeliveryCompletesTheSend();
    void heldMailboxesKeepTheWindowTurning();
    void closingDuringASendWaitsForIt_data();
    void closingDuringASendWaitsForIt();
    void sendingBannerTicks();
    void typedLineBreaksArriveWholeFromTheRealSender();
    void receiveMail_data();
    void receiveMail();
    void receiveFromABusyMailboxTakesNothing();
    void shakeEndsExactlyAtRest();
    void alertEndRefreshesTheInboxView();
    void mailArrivingWhileComposingKeepsTheFields();
    void pollEvery25SecondsRebuildsTheRecipientList();
};

namespace {

void compose(PhoneWindow &window, const QString &to, const QString &subject, const QString &body)
{
    PhoneUi(window).recipientEntry->setEditText(to);
    PhoneUi(window).subjectEntry->setText(subject);
    PhoneUi(window).bodyEntry->setPlainText(body);
}

// The longest the window may stand still while a send waits for mailboxes
// that other programs hold: a quarter of the two seconds each is waited for.
constexpr qint64 LongestPauseMs = 500;

// The fields of a mailbox line, as text.
QStringList fieldsOf(const QByteArray &line)
{
    return Cp932::toUnicode(line).split(u"#c#"_s);
}

}

void MailTransferTest::sendMail_data()
{
    // Mailbox files of the room besides the sender's own: PC08 and PC09.
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<bool>("mailboxAll");   // a PC named All in the room
    QTest::addColumn<QStringList>("copies"); // recipient field of the line each mailbox got, by PC; "-" none
    QTest::addColumn<int>("spamMails");      // mails from the responder in the sender's own mailbox
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("existing");   // the file a refused name would reach, made to exist

    const QStringList none = {"-", "-", "-"};
    QTest::newRow("one PC") << "PC08" << false << QStringList{"PC08", "-", "-"} << 0 << true << "";
    QTest::newRow("All") << "All" << false << QStringList{"PC08", "PC09", "<self>"} << 0 << true << "";
    QTest::newRow("全員") << "全員" << false << QStringList{"PC08", "PC09", "<self>"} << 0 << true << "";
    QTest::newRow("a PC named All wins") << "All" << true << none << 0 << true << "";
    QTest::newRow("spam responder") << "spam_Mail" << false << none << 3 << true << "";
    QTest::newRow("empty recipient") << "" << false << none << 0 << false << "";
    QTest::newRow("all in small letters") << "all" << false << none << 0 << false << "";
    QTest::newRow("PC not in the room") << "PC99" << false << none << 0 << false << "";
    QTest::newRow("backslash") << "x\\y" << false << none << 0 << false << "log_x\\y.dat";
    QTest::newRow("slash") << "sub/y" << false << none << 0 << false << "log_sub/y.dat";
    QTest::newRow("colon") << "PC08:x" << false << none << 0 << false << "log_PC08:x.dat";
}

void MailTransferTest::sendMail()
{
    QFETCH(QString, recipient);
    QFETCH(bool, mailboxAll);
    QFETCH(QStringList, copies);
    QFETCH(int, spamMails);
    QFETCH(bool, sent);
    QFETCH(QString, existing);

    PhoneFixture phone;
    QDir(phone.root()).mkpath(u"data/spam_Mail"_s);
    phone.writeFile(u"data/spam_Mail/spam_Mail.txt"_s,
                    Cp932::fromUnicode(u"当選#c#おめでとう#c#ございます\r\n登録ありがとう\r\n\r\n"_s));
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    phone.writeFile(u"data/mail_box/log_PC09.dat"_s, "\r\n");
    if (!existing.isEmpty()) {
        QDir(phone.root()).mkpath(u"data/mail_box/log_sub"_s);
        phone.writeFile(u"data/mail_box/"_s + existing, "\r\n");
    }
    if (mailboxAll)
        phone.writeFile(u"data/mail_box/log_All.dat"_s, "\r\n");
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    const QString self = sessionOf(window).roomPc().computerName;
    compose(window, recipient, u"題名"_s, u"本文"_s);
    // The phone would take what comes into its own mailbox at once: its
    // watch is held still, so that the mailbox shows the lines as written.
    ChangeWatch *watch = sessionOf(window).mailClient().findChild<ChangeWatch *>();
    QVERIFY(watch);
    watch->blockSignals(true);

    sendComposed(window);

    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
    const QStringList pcs = {u"PC08"_s, u"PC09"_s, self};
    for (int i = 0; i < pcs.size(); ++i) {
        const QList<QByteArray> lines = linesOf(phone, mailbox(pcs[i]));
        const QList<QByteArray> mails = lines.mid(1);
        const int responses = pcs[i] == self ? spamMails : 0;
        if (copies[i] == u"-") {
            QCOMPARE(mails.size(), responses);
        } else {
            QCOMPARE(mails.size(), 1);
            const QStringList fields = fieldsOf(mails[0]);
            QCOMPARE(fields.size(), 6);
            QCOMPARE(fields[0], self);
            QCOMPARE(fields[1], sessionOf(window).roomPc().localIp);
            QCOMPARE(fields[3], QString(copies[i]).replace(u"<self>"_s, self));
            QCOMPARE(fields[4], u"題名"_s);
            QCOMPARE(fields[5], u"本文"_s);
        }
    }
    if (mailboxAll)
        QCOMPARE(fieldsOf(linesOf(phone, u"data/mail_box/log_All.dat"_s).value(1)).value(3), u"All"_s);
    if (!existing.isEmpty())
        QCOMPARE(phone.readFile(u"data/mail_box/"_s + existing), QByteArray("\r\n"));
    if (spamMails > 0) {
        const QList<QByteArray> mails = linesOf(phone, mailbox(self)).mid(1);
        const QList<QStringList> expected = {{u"当選"_s, u"おめでとう#c#ございます"_s},
                                             {QString(), u"登録ありがとう"_s},
                                             {QString(), QString()}};
        for (int i = 0; i < spamMails; ++i) {
            const QStringList fields = Cp932::toUnicode(mails[i]).split(u"#c#"_s);
            QCOMPARE(fields.mid(0, 2), (QStringList{u"spam_Mail"_s, sessionOf(window).roomPc().localIp}));
            QCOMPARE(fields[3], self);
            QCOMPARE(fields.mid(4).join(u"#c#"_s), expected[i].join(u"#c#"_s));
        }
    }

    const QList<QByteArray> sentLines = linesOf(phone, sentLog(self)).mid(1);
    QCOMPARE(sentLines.size(), sent ? 1 : 0);
    if (sent) {
        const QStringList fields = fieldsOf(sentLines[0]);
        QCOMPARE(fields[0], self);
        // A broadcast is recorded as sent to what was typed, not to any one PC.
        QCOMPARE(fields[3], recipient);
        QCOMPARE(fields.mid(4), (QStringList{u"題名"_s, u"本文"_s}));
    }
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), sent ? 1 : 0);
    if (sent) {
        const MailEntry entry = sessionOf(window).mailClient().box(MailFolder::Outbox).at(0);
        QCOMPARE(entry.party, recipient);
        QCOMPARE(entry.subject, u"題名"_s);
        QCOMPARE(entry.body, u"本文"_s);
        QVERIFY(!entry.sentAt.isEmpty());
    }
    QCOMPARE(ui.recipientEntry->currentText(), sent ? QString() : recipient);
    QCOMPARE(ui.subjectEntry->text(), sent ? QString() : u"題名"_s);
    QCOMPARE(ui.shownBody()->toPlainText(), sent ? QString() : u"本文"_s);
    QCOMPARE(ui.banner->isHidden(), !sent);
    QCOMPARE(ui.bannerTimer->isActive(), sent);
    QCOMPARE(loggedTimes(phone, self, u"メール送信"_s), sent ? 1 : 0);
}

void MailTransferTest::sendToABusyMailboxFailsAndWritesNothing()
{
    PhoneFixture phone;
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    reachScreen(window, Screen::Compose);
    compose(window, u"PC08"_s, u"s"_s, u"b"_s);
    LockHolder owner(phone.path(mailbox(u"PC08"_s)));
    QVERIFY(owner.locked());

    ui.mailKey->click();

    QTRY_COMPARE_WITH_TIMEOUT(phone.errors.size(), 1, 10000);
    // The new mail stays, to be sent again.
    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    QVERIFY(ui.views->isEnabled());
    QVERIFY2(phone.errors[0].contains(u"他のプログラムが使用中です"_s), qPrintable(phone.errors[0]));
    QCOMPARE(phone.toPupil[0], PupilWords::failed(PupilWords::Failed::Send));
    QCOMPARE(phone.readFile(mailbox(u"PC08"_s)), QByteArray("\r\n"));
    QCOMPARE(phone.readFile(sentLog(sessionOf(window).roomPc().computerName)), QByteArray("\r\n"));
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), 0);
    QCOMPARE(ui.recipientEntry->currentText(), u"PC08"_s);
    QCOMPARE(ui.subjectEntry->text(), u"s"_s);
    QVERIFY(ui.banner->isHidden());
    QCOMPARE(loggedTimes(phone, sessionOf(window).roomPc().computerName, u"メール送信"_s), 0);
}

void MailTransferTest::failureAfterDeliveryCompletesTheSend_data()
{
    // The room: PC08, PC09, PC10 and the sender; "<self>" is the sender.
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QStringList>("busy");      // mailboxes another program holds during the send
    QTest::addColumn<QStringList>("removed");   // the sender's files gone after start-up
    QTest::addColumn<QStringList>("reached");   // mailboxes that get the mail
    QTest::addColumn<QStringList>("shown");     // parts of the one error box; none when nothing failed
    QTest::addColumn<QString>("toPupil");       // what its pupil reads first
    QTest::addColumn<bool>("sent");

    const QString sentLogFile = u"mail_log/log_<self>.dat"_s;
    const QString activityLogFile = u"log/log_<self>.dat"_s;
    const QString notRecorded = PupilWords::sentButNotTo({});
    QTest::newRow("broadcast, a mailbox in the middle refuses")
        << "All" << QStringList{"PC09"} << QStringList{} << QStringList{"PC08", "PC10", "<self>"}
        << QStringList{"メールは送信しましたが、次のパソコンには届いていません: PC09。", "mail_box/log_PC09.dat",
                       "他のプログラムが使用中です"}
        << PupilWords::sentButNotTo({"PC09"}) << true;
    QTest::newRow("broadcast, two refuse and the sent-mail log is gone")
        << "全員" << QStringList{"PC08", "<self>"} << QStringList{sentLogFile} << QStringList{"PC09", "PC10"}
        << QStringList{"次のパソコンには届いていません: PC08、<self>。", "mail_box/log_PC08.dat",
                       "mail_box/log_<self>.dat", sentLogFile}
        << PupilWords::sentButNotTo({"PC08", "<self>"}) << true;
    QTest::newRow("broadcast that no mailbox takes")
        << "All" << QStringList{"PC08", "PC09", "PC10", "<self>"} << QStringList{} << QStringList{}
        << QStringList{"メールはどのパソコンにも届きませんでした", "mail_box/log_PC08.dat", "mail_box/log_<self>.dat"}
        << PupilWords::failed(PupilWords::Failed::Send) << false;
    QTest::newRow("one PC, the sent-mail log is gone")
        << "PC08" << QStringList{} << QStringList{sentLogFile} << QStringList{"PC08"}
        << QStringList{"メールは送信しました。", sentLogFile, "見つかりません"} << notRecorded << true;
    QTest::newRow("one PC, the activity log is gone")
        << "PC08" << QStringList{} << QStringList{activityLogFile} << QStringList{"PC08"}
        << QStringList{"メールは送信しました。", activityLogFile} << notRecorded << true;
}

// Once a mail has reached a mailbox, sending it again would deliver it twice:
// the send completes, and what failed is shown in one box once the menu is up.
void MailTransferTest::failureAfterDeliveryCompletesTheSend()
{
    QFETCH(QString, recipient);
    QFETCH(QStringList, busy);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, reached);
    QFETCH(QStringList, shown);
    QFETCH(QString, toPupil);
    QFETCH(bool, sent);

    PhoneFixture phone;
    for (const char *pc : {"PC08", "PC09", "PC10"})
        phone.writeFile(mailbox(QLatin1String(pc)), "\r\n");
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    const QString self = sessionOf(window).roomPc().computerName;
    const auto named = [&](QStringList texts) { return texts.replaceInStrings(u"<self>"_s, self); };
    // What the pupil sees when the box comes up.
    QList<std::pair<Screen, QString>> seenBehindTheBox;
    ErrorBox::setRecorder([&](const QString &caption, const QString &text) {
        phone.record(caption, text);
        seenBehindTheBox.append({sessionOf(window).screen(), ui.banner->isHidden() ? QString() : ui.banner->text()});
    });
    reachScreen(window, Screen::Compose);
    compose(window, recipient, u"題名"_s, u"本文"_s);
    for (const QString &file : named(removed))
        QVERIFY(QFile::remove(phone.path(u"data/"_s + file)));
    std::vector<std::unique_ptr<LockHolder>> holders;
    for (const QString &pc : named(busy)) {
        holders.push_back(std::make_unique<LockHolder>(phone.path(mailbox(pc))));
        QVERIFY(holders.back()->locked());
    }
    EventLoopLag lag;

    ui.mailKey->click();
    // The box comes once every held mailbox has been waited for in vain;
    // meanwhile the window went on.
    QTRY_COMPARE_WITH_TIMEOUT(phone.errors.size(), 1, 20000);
    const qint64 longestPause = lag.longestPauseMs();
    qInfo("longest pause of the event loop: %lld ms (%d ticks)", longestPause, lag.ticks());
    QVERIFY2(longestPause < LongestPauseMs, qPrintable(u"%1 ms"_s.arg(longestPause)));
    holders.clear();
    for (const QString &part : named(shown))
        QVERIFY2(phone.errors[0].contains(part), qPrintable(phone.errors[0]));
    QCOMPARE(phone.toPupil[0], named({toPupil}).first());
    QCOMPARE(seenBehindTheBox.first().first, sent ? Screen::MailMenu : Screen::Compose);
    QCOMPARE(seenBehindTheBox.first().second, sent ? u"メール送信中"_s : QString());

    const QStringList pcs = {u"PC08"_s, u"PC09"_s, u"PC10"_s, self};
    const auto mailsIn = [&](const QString &pc) { return linesOf(phone, mailbox(pc)).mid(1); };
    // The phone takes the copy in its own mailbox as soon as it is there:
    // each copy is in its mailbox or, for this PC, already in the inbox.
    const auto copiesOf = [&](const QString &pc) {
        return mailsIn(pc).size() + (pc == self ? sessionOf(window).mailClient().box(MailFolder::Inbox).count() : 0);
    };
    for (const QString &pc : pcs) {
        const QList<QByteArray> mails = mailsIn(pc);
        QCOMPARE(copiesOf(pc), named(reached).contains(pc) ? 1 : 0);
        if (!mails.isEmpty())
            QCOMPARE(fieldsOf(mails[0]).mid(3), (QStringList{recipient == u"PC08" ? recipient : pc, u"題名"_s, u"本文"_s}));
    }
    if (sent && !removed.contains(u"mail_log/log_<self>.dat"_s)) {
        // The sent-mail log names what was typed, whichever mailboxes refused their copy.
        const QList<QByteArray> sentLines = linesOf(phone, sentLog(self)).mid(1);
        QCOMPARE(sentLines.size(), 1);
        QCOMPARE(fieldsOf(sentLines[0]).value(3), recipient);
    }
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), sent ? 1 : 0);
    QCOMPARE(ui.recipientEntry->currentText(), sent ? QString() : recipient);
    QCOMPARE(ui.subjectEntry->text(), sent ? QString() : u"題名"_s);
    QCOMPARE(ui.shownBody()->toPlainText(), sent ? QString() : u"本文"_s);
    if (!removed.contains(u"log/log_<self>.dat"_s))
        QCOMPARE(loggedTimes(phone, self, u"メール送信"_s), sent ? 1 : 0);

    // Trying again: a completed send left nothing to send; a send that
    // reached nobody goes out now, once to every mailbox.
    QCOMPARE(sessionOf(window).screen(), sent ? Screen::MailMenu : Screen::Compose);
    ui.mailKey->click();
    QTRY_VERIFY(!sessionOf(window).sending());
    QCOMPARE(phone.errors.size(), 1);
    for (const QString &pc : pcs)
        QCOMPARE(copiesOf(pc), named(reached).contains(pc) || !sent ? 1 : 0);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), 1);
}

// While a broadcast waits for mailboxes that other programs hold, the window
// draws and answers, the banner runs, and the new mail stays, taking no key;
// once they let go within the wait, every mailbox has its copy once.
void MailTransferTest::heldMailboxesKeepTheWindowTurning()
{
    PhoneFixture phone;
    for (const char *pc : {"PC08", "PC09", "PC10"})
        phone.writeFile(mailbox(QLatin1String(pc)), "\r\n");
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    const QString self = sessionOf(window).roomPc().computerName;
    const QStringList pcs = {u"PC08"_s, u"PC09"_s, u"PC10"_s, self};
    reachScreen(window, Screen::Compose);
    compose(window, u"All"_s, u"題名"_s, u"本文"_s);
    // This PC's own copy goes on into its inbox at once.
    QStringList files{sentLog(self)};
    for (const QString &pc : pcs.first(3))
        files << mailbox(pc);
    QHash<QString, QByteArray> before;
    for (const QString &file : std::as_const(files) + QStringList{activityLog(self)})
        before[file] = phone.readFile(file);
    std::vector<std::unique_ptr<LockHolder>> holders;
    for (const QString &pc : pcs) {
        holders.push_back(std::make_unique<LockHolder>(phone.path(mailbox(pc))));
        QVERIFY(holders.back()->locked());
    }
    EventLoopLag lag;

    ui.mailKey->click();
    QTRY_VERIFY(lag.ticks() >= 20);
    QVERIFY(sessionOf(window).sending());
    QVERIFY(ui.banner->isVisible());
    QCOMPARE(ui.banner->text(), u"メール送信中"_s);
    QVERIFY(!ui.views->isEnabled());
    // A second send and a way out wait for the first send: they do nothing.
    ui.mailKey->click();
    ui.netKey->click();
    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    QCOMPARE(ui.recipientEntry->currentText(), u"All"_s);
    holders.clear();

    QTRY_COMPARE_WITH_TIMEOUT(sessionOf(window).screen(), Screen::MailMenu, 10000);
    const qint64 longestPause = lag.longestPauseMs();
    qInfo("longest pause of the event loop: %lld ms (%d ticks)", longestPause, lag.ticks());
    QVERIFY2(longestPause < LongestPauseMs, qPrintable(u"%1 ms"_s.arg(longestPause)));
    QVERIFY2(phone.errors.isEmpty(), qPrintable(phone.errors.join(u'\n')));
    QVERIFY(ui.views->isEnabled());
    // The sending banner runs; the arrival of the phone's own copy may show
    // its words over it meanwhile.
    QVERIFY(ui.banner->isVisible());
    QVERIFY(ui.bannerTimer->isActive());
    QCOMPARE(ui.recipientEntry->currentText(), QString());
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), 1);
    const MailBox &inbox = sessionOf(window).mailClient().box(MailFolder::Inbox);
    QTRY_COMPARE(inbox.count(), 1);
    QCOMPARE(inbox.at(0).party, self);
    QCOMPARE(inbox.at(0).subject, u"題名"_s);
    QCOMPARE(inbox.at(0).body, u"本文"_s);
    QCOMPARE(phone.readFile(mailbox(self)), QByteArray("\r\n"));

    // Each file is as it was with the send's one line after it: each mailbox
    // its own copy, the sent-mail log the mail to "All" as typed.
    QHash<QString, QByteArray> added;
    for (const QString &file : std::as_const(files)) {
        const QByteArray now = phone.readFile(file);
        QVERIFY2(now.startsWith(before[file]) && now.endsWith("\r\n"), qPrintable(file));
        added[file] = now.mid(before[file].size()).chopped(2);
        QVERIFY2(!added[file].contains('\n'), qPrintable(file));
    }
    for (const QString &pc : pcs.first(3)) {
        const QStringList fields = fieldsOf(added[mailbox(pc)]);
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields.mid(0, 2), (QStringList{self, sessionOf(window).roomPc().localIp}));
        QCOMPARE(fields.mid(3), (QStringList{pc, u"題名"_s, u"本文"_s}));
    }
    const QStringList sentFields = fieldsOf(added[sentLog(self)]);
    QCOMPARE(sentFields.size(), 6);
    QCOMPARE(sentFields.mid(0, 2), (QStringList{self, sessionOf(window).roomPc().localIp}));
    QCOMPARE(sentFields.mid(3), (QStringList{u"All"_s, u"題名"_s, u"本文"_s}));
    // The activity log: the send, then the phone's own copy received.
    const QByteArray logged = phone.readFile(activityLog(self));
    QVERIFY(logged.startsWith(before[activityLog(self)]));
    const QList<QByteArray> loggedLines = logged.mid(before[activityLog(self)].size()).chopped(2).split('\n');
    QCOMPARE(loggedLines.size(), 2);
    QCOMPARE(Cp932::toUnicode(loggedLines[0]).section(u',', 3), u"メール送信,\r"_s);
    QCOMPARE(Cp932::toUnicode(loggedLines[1]).section(u',', 3), u"メール受信,"_s);
}

void MailTransferTest::closingDuringASendWaitsForIt_data()
{
    QTest::addColumn<bool>("letGo");  // the mailbox's holder lets go within the wait
    QTest::newRow("the mailbox is let go") << true;
    QTest::newRow("the mailbox stays held") << false;
}

// The power key while a mail goes out: the phone stays until the send is
// over and its outcome shown, then closes; the mail is sent once or not at all.
void MailTransferTest::closingDuringASendWaitsForIt()
{
    QFETCH(bool, letGo);
    PhoneFixture phone;
    phone.writeFile(mailbox(u"PC08"_s), "\r\n");
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    const QString self = sessionOf(window).roomPc().computerName;
    reachScreen(window, Screen::Compose);
    compose(window, u"PC08"_s, u"題名"_s, u"本文"_s);
    auto holder = std::make_unique<LockHolder>(phone.path(mailbox(u"PC08"_s)));
    QVERIFY(holder->locked());
    QList<bool> visibleAtTheBox;
    phone.whileErrorShown = [&] { visibleAtTheBox << window.isVisible(); };

    ui.mailKey->click();
    ui.powerKey->click();
    QVERIFY(sessionOf(window).sending());
    QVERIFY(window.isVisible());
    if (letGo)
        holder.reset();

    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    QVERIFY(!sessionOf(window).sending());
    QCOMPARE(phone.errors.size(), letGo ? 0 : 1);
    // The pupil saw the failure on the phone.
    QCOMPARE(visibleAtTheBox, QList<bool>(letGo ? 0 : 1, true));
    QCOMPARE(linesOf(phone, mailbox(u"PC08"_s)).size(), letGo ? 2 : 1);
    QCOMPARE(linesOf(phone, sentLog(self)).size(), letGo ? 2 : 1);
    QCOMPARE(loggedTimes(phone, self, u"メール送信"_s), letGo ? 1 : 0);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).count(), letGo ? 1 : 0);
}

void MailTransferTest::sendingBannerTicks()
{
    // Sent to another PC: a mail to this phone itself would arrive at once
    // and shake it, words of its own on the banner.
    PhoneFixture phone;
    phone.writeFile(mailbox(u"PC08"_s), "\r\n");
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    // A tick of the banner by hand: the timer's own signal, before its time.
    const auto tick = [&] { return QMetaObject::invokeMethod(ui.bannerTimer, "timeout"); };
    compose(window, u"PC08"_s, u"one"_s, u""_s);
    sendComposed(window);
    QCOMPARE(ui.bannerTimer->interval(), 1000);
    QCOMPARE(ui.banner->text(), u"メール送信中"_s);

    QVERIFY(tick());
    QCOMPARE(ui.banner->text(), u"メール送信中"_s);
    // A second send within the three seconds counts again from its start.
    compose(window, u"PC08"_s, u"two"_s, u""_s);
    sendComposed(window);
    QCOMPARE(ui.banner->text(), u"メール送信中"_s);
    QVERIFY(ui.bannerTimer->isActive());

    const QStringList texts = {u"メール送信中"_s, u"送信しました"_s, u"送信しました"_s};
    for (int ticks = 0; ticks < 3; ++ticks) {
        QVERIFY(!ui.banner->isHidden());
        QVERIFY(tick());
        QCOMPARE(ui.banner->text(), texts[ticks]);
    }
    QVERIFY(ui.banner->isHidden());
    QVERIFY(!ui.bannerTimer->isActive());

    // And by the timer itself: hidden three seconds after a send.
    compose(window, u"PC08"_s, u"three"_s, u""_s);
    sendComposed(window);
    QVERIFY(QTest::qWaitFor([&] { return ui.banner->text() == u"送信しました"; }, 2500));
    QVERIFY(!ui.banner->isHidden());
    QVERIFY(QTest::qWaitFor([&] { return ui.banner->isHidden(); }, 1500));
    QVERIFY(!ui.bannerTimer->isActive());
}

void MailTransferTest::typedLineBreaksArriveWholeFromTheRealSender()
{
    PhoneFixture phone;
    PhoneWindow &window = startPhone(phone);
    const QString body = u"こんにちは\n\n#c# と書くと?\nPC99#c#10.0.0.99#c#2026/01/01 0:00:01#c#"_s
                         + sessionOf(window).roomPc().computerName + u"#c#偽物#c#偽の本文\n"_s;
    compose(window, sessionOf(window).roomPc().computerName, u"件名"_s, body);

    sendComposed(window);
    // The sent-mail log holds the line the mailbox got: the empty line and
    // the mail, one line. The phone takes its own mail from its mailbox at once.
    QCOMPARE(phone.readFile(sentLog(sessionOf(window).roomPc().computerName)).count('\n'), 2);
    QTRY_COMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), 1);
    QCOMPARE(phone.readFile(mailbox(sessionOf(window).roomPc().computerName)), QByteArray("\r\n"));
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).at(0).party, sessionOf(window).roomPc().computerName);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).at(0).subject, u"件名"_s);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).at(0).body, body);
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Outbox).at(0).body, body);
}

void MailTransferTest::receiveMail_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("subjects");

    const QByteArray a = "PC01#c#10.0.0.1#c#2026/12/14 9:00:01#c#X#c#a#c#body a\r\n";
    const QByteArray b = "PC02#c#10.0.0.2#c#2026/12/14 9:00:02#c#X#c#b#c#body b\r\n";
    const QByteArray c = "PC03#c#10.0.0.3#c#2026/12/14 9:00:03#c#X#c#c#c#body c\r\n";
    QTest::newRow("three mails") << "\r\n" + a + b + c << QStringList{"a", "b", "c"};
    QTest::newRow("no mail") << QByteArray("\r\n") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("lines without separator skipped") << "\r\nnoise\r\n" + b + "\r\n" << QStringList{"b"};
    QTest::newRow("last line without line end") << "\r\n" + a + c.chopped(2) << QStringList{"a", "c"};
}

void MailTransferTest::receiveMail()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, subjects);

    PhoneFixture phone;
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    restAt(window, QPoint(40, 30));
    sessionOf(window).mailClient().box(MailFolder::Inbox).append({u"PC00"_s, u"t"_s, u"earlier"_s, u"b"_s});
    phone.writeFile(mailbox(sessionOf(window).roomPc().computerName), content);

    sessionOf(window).mailClient().receive();

    QVERIFY(phone.errors.isEmpty());
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), subjects.size() + 1);
    for (int i = 0; i < subjects.size(); ++i) {
        const MailEntry mail = sessionOf(window).mailClient().box(MailFolder::Inbox).at(i + 1);
        QCOMPARE(mail.subject, subjects[i]);
        QCOMPARE(mail.body, u"body "_s + subjects[i]);
        QCOMPARE(mail.party, u"PC0%1"_s.arg(mail.subject.at(0).unicode() - u'a' + 1));
        QCOMPARE(mail.sentAt, u"2026/12/14 9:00:0%1"_s.arg(mail.subject.at(0).unicode() - u'a' + 1));
    }
    QCOMPARE(loggedTimes(phone, sessionOf(window).roomPc().computerName, u"メール受信"_s), subjects.size());
    QCOMPARE(phone.readFile(mailbox(sessionOf(window).roomPc().computerName)), QByteArray("\r\n"));
    QCOMPARE(ui.shakeTimer->isActive(), !subjects.isEmpty());
    // No tick has run yet: the phone is still at rest, no banner is up.
    QCOMPARE(window.pos(), QPoint(40, 30));
    QVERIFY(ui.banner->isHidden());
    if (!subjects.isEmpty()) {
        QCOMPARE(ui.shakeTimer->interval(), 30);
        // The shake starts from its first step.
        QVERIFY(QMetaObject::invokeMethod(&window, "shakeOnce"));
        QCOMPARE(window.pos(), QPoint(40, 30) + ArrivalShake::offsetAt(0));
        QVERIFY(!ui.banner->isHidden());
    }
}

void MailTransferTest::receiveFromABusyMailboxTakesNothing()
{
    PhoneFixture phone;
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    const QByteArray content = "\r\nPC01#c#ip#c#t#c#X#c#s#c#b\r\n";
    phone.writeFile(mailbox(sessionOf(window).roomPc().computerName), content);
    {
        LockHolder sender(phone.path(mailbox(sessionOf(window).roomPc().computerName)));
        QVERIFY(sender.locked());
        guardedForPupil([&] { sessionOf(window).mailClient().poll(); });
    }
    QCOMPARE(phone.errors.size(), 1);
    QVERIFY2(phone.errors[0].contains(u"他のプログラムが使用中です"_s), qPrintable(phone.errors[0]));
    QCOMPARE(phone.toPupil[0], PupilWords::failed(PupilWords::Failed::Receive));
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), 0);
    QCOMPARE(phone.readFile(mailbox(sessionOf(window).roomPc().computerName)), content);
    QVERIFY(!ui.shakeTimer->isActive());

    sessionOf(window).mailClient().poll();
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).count(), 1);
    QCOMPARE(phone.readFile(mailbox(sessionOf(window).roomPc().computerName)), QByteArray("\r\n"));
}

void MailTransferTest::shakeEndsExactlyAtRest()
{
    PhoneFixture phone;
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    restAt(window, QPoint(40, 30));
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC01"_s, u"s"_s, u"b"_s);
    sessionOf(window).mailClient().receive();
    ui.shakeTimer->stop();  // the ticks are driven by hand here

    // One place per tick, each a step on from the one before; the banner is
    // up from the first tick to the last.
    const QList<QPoint> round = {{55, 15}, {40, 30}, {25, 45}, {40, 30}, {25, 15}, {40, 30}, {55, 45}, {40, 30}};
    for (int tick = 0; tick < 32; ++tick) {
        QVERIFY(QMetaObject::invokeMethod(&window, "shakeOnce"));
        QCOMPARE(window.pos(), round[tick % 8]);
        QCOMPARE(ui.banner->isHidden(), tick == 31);
        if (tick == 0)
            QCOMPARE(ui.banner->text(), u"メールを受信しました"_s);
    }
    QCOMPARE(window.pos(), QPoint(40, 30));
    QVERIFY(ui.banner->isHidden());

    // The same on the timer's own ticks, exactly 32 of them.
    restAt(window, QPoint(100, 80));
    QSignalSpy ticks(ui.shakeTimer, &QTimer::timeout);
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC01"_s, u"s"_s, u"b"_s);
    sessionOf(window).mailClient().receive();
    QVERIFY(QTest::qWaitFor([&] { return window.pos() != QPoint(100, 80); }, 1000));
    QVERIFY(QTest::qWaitFor([&] { return !ui.shakeTimer->isActive(); }, 5000));
    QCOMPARE(ticks.size(), 32);
    QCOMPARE(window.pos(), QPoint(100, 80));
    QVERIFY(ui.banner->isHidden());
    QVERIFY(phone.errors.isEmpty());
}

void MailTransferTest::alertEndRefreshesTheInboxView()
{
    PhoneFixture phone;
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC01"_s, u"old"_s, u"old body"_s);
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC01"_s, u"older"_s, u"older body"_s);
    ui.mailKey->click();
    clickRow(window, 0);
    QVERIFY(QTest::qWaitFor([&] { return !ui.shakeTimer->isActive(); }, 5000));
    clickRow(window, 1);
    QCOMPARE(ui.shownBody()->toPlainText(), u"old body"_s);

    // New mail: the rows keep their mails until the alert is over.
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC02"_s, u"new"_s, u"new body"_s);
    sessionOf(window).mailClient().poll();
    QCOMPARE(ui.mailList()->count(), 2);
    ui.upKey->click();  // deletes "old", the mail row 1 stands for
    QCOMPARE(sessionOf(window).mailClient().box(MailFolder::Inbox).subjectsNewestFirst(), (QStringList{u"new"_s, u"older"_s}));
    QVERIFY(QTest::qWaitFor([&] { return !ui.shakeTimer->isActive(); }, 5000));

    QCOMPARE(ui.mailList()->count(), 2);
    QCOMPARE(ui.mailList()->item(0)->text(), u"new"_s);
    QCOMPARE(ui.mailList()->currentRow(), 0);
    QCOMPARE(ui.shownBody()->toPlainText(), u"new body"_s);
    QCOMPARE(ui.partyCaption()->text(), u"差出人 PC02"_s);
    QVERIFY(ui.banner->isHidden());
}

void MailTransferTest::mailArrivingWhileComposingKeepsTheFields()
{
    PhoneFixture phone;
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    ui.mailKey->click();
    clickRow(window, 2);
    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    compose(window, u"PC08"_s, u"s"_s, u"b"_s);
    deliver(phone, sessionOf(window).roomPc().computerName, u"PC01"_s, u"in"_s, u"x"_s);

    sessionOf(window).mailClient().poll();
    QVERIFY(QMetaObject::invokeMethod(&window, "shakeOnce"));

    QVERIFY(ui.banner->isVisible());
    QCOMPARE(ui.banner->text(), u"メールを受信しました"_s);
    QCOMPARE(sessionOf(window).screen(), Screen::Compose);
    QCOMPARE(ui.recipientEntry->currentText(), u"PC08"_s);
    QCOMPARE(ui.subjectEntry->text(), u"s"_s);
    QCOMPARE(ui.shownBody()->toPlainText(), u"b"_s);
}

void MailTransferTest::pollEvery25SecondsRebuildsTheRecipientList()
{
    PhoneFixture phone;
    PhoneWindow &window = startPhone(phone);
    const PhoneUi ui(window);
    QCOMPARE(ui.pollTimer->interval(), 25000);
    QVERIFY(ui.pollTimer->isActive());
    ui.recipientEntry->addItem(u"gone"_s);
    ui.recipientEntry->setEditText(u"typed"_s);
    phone.writeFile(u"data/mail_box/log_PC08.dat"_s, "\r\n");
    phone.writeFile(u"data/mail_box/log_pc08.DAT"_s, "\r\n");
    phone.writeFile(u"data/mail_box/notes.dat"_s, "\r\n");

    sessionOf(window).mailClient().poll();

    QStringList names;
    for (int i = 0; i < ui.recipientEntry->count(); ++i)
        names << ui.recipientEntry->itemText(i);
    QVERIFY(!names.contains(u"gone"_s));
    QVERIFY(names.contains(u"PC08"_s));
    // Letter case aside, as on Windows, the file is pc08's mailbox; a file
    // not named like a mailbox names no PC.
    QVERIFY(names.contains(u"pc08"_s));
    QVERIFY(names.contains(sessionOf(window).roomPc().computerName));
    // The whole room heads the list.
    QCOMPARE(names.first(), u"全員"_s);
    QCOMPARE(names.size(), 4);
    QCOMPARE(ui.recipientEntry->currentText(), u"typed"_s);
}

QTEST_MAIN(MailTransferTest)
#include "tst_mailtransfer.moc"
