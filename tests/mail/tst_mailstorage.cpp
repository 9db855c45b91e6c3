// The mail client on the files of a real data folder: names that differ from
// a mailbox only in letter case, a reading whose emptying fails, a full disk,
// a lock another program holds for a moment, and sends on their own thread.

#include "FileChecks.h"
#include "LockHolder.h"
#include "MailSending.h"
#include "TinyDisk.h"

#include "mail/MailClient.h"
#include "mail/MailLine.h"
#include "mail/Recipients.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// One PC of a room on a data folder under root, with the files start-up makes.
struct Pc
{
    Pc(const QString &root, const QString &name, const QString &ip)
        : room{root + u"/data/"_s, name, ip}
    {
        for (const QString &folder : {u"log"_s, u"mail_box"_s, u"mail_log"_s})
            TextFile::createIfMissing(room.dataDir + folder + u"/log_"_s + name + u".dat"_s, "\r\n");
    }

    QString file(const QString &folder) const { return room.dataDir + folder + u"/log_"_s + room.computerName + u".dat"_s; }

    RoomPc room;
    ActivityLog log{room};
    MailClient mail{room, log};
};

void layOut(const QString &root)
{
    for (const char *folder : {"log", "mail_box", "mail_log", "spam_Mail"})
        QDir(root).mkpath(u"data/"_s + QLatin1String(folder));
}

}

class MailStorageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void nameInOtherLettersReachesTheMailbox_data();
    void nameInOtherLettersReachesTheMailbox();
    void specialNamesStayExact();
    void receiptLinesAreWrittenAtOnceAfterTheInbox();
    void mailsReachTheInboxWhenEmptyingFails();
    void sendRefusedByAFullDiskLeavesNothing();
    void spamAnswersRefusedByAFullDiskLeaveNone();
    void lockHeldForHalfASecondDelaysTheSend();
    void sendsGoOutInOrderAndThePollWaitsForThem();
    void aClientGoneDuringASendLeavesItsFilesWhole();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void MailStorageTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    layOut(m_folder->path());
}

void MailStorageTest::nameInOtherLettersReachesTheMailbox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("small letters") << u"pc08"_s;
    QTest::newRow("mixed letters") << u"Pc08"_s;
    QTest::newRow("own letters") << u"PC08"_s;
}

void MailStorageTest::nameInOtherLettersReachesTheMailbox()
{
    QFETCH(QString, typed);
    Pc sender(m_folder->path(), u"PC07"_s, u"10.0.0.7"_s);
    Pc receiver(m_folder->path(), u"PC08"_s, u"10.0.0.8"_s);

    QVERIFY(sendAndWait(sender.mail, typed, u"件名"_s, u"本文"_s).value().sent);

    // No second mailbox appears; the line keeps the name as typed.
    QCOMPARE(QDir(receiver.room.dataDir + u"mail_box"_s).entryList(QDir::Files),
             (QStringList{u"log_PC07.dat"_s, u"log_PC08.dat"_s}));
    const QList<QByteArray> lines = TextFile::readLines(receiver.file(u"mail_box"_s));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(Cp932::toUnicode(lines[1]).section(u"#c#"_s, 3, 3), typed);
    QCOMPARE(receiver.mail.receive(), 1);
    QCOMPARE(receiver.mail.box(MailFolder::Inbox).at(0), (MailEntry{u"PC07"_s, receiver.mail.box(MailFolder::Inbox).at(0).sentAt,
                                                                   u"件名"_s, u"本文"_s}));
    QCOMPARE(sender.mail.box(MailFolder::Outbox).at(0).party, typed);
}

void MailStorageTest::specialNamesStayExact()
{
    Pc sender(m_folder->path(), u"PC07"_s, u"10.0.0.7"_s);
    Pc all(m_folder->path(), u"ALL"_s, u"10.0.0.9"_s);
    QVERIFY(writeFile(m_folder->filePath(u"data/spam_Mail/spam_Mail.txt"_s), "spam#c#body\r\n"));

    // "All" is the broadcast, not the PC named ALL: both mailboxes get a copy.
    QVERIFY(sendAndWait(sender.mail, u"All"_s, u"s"_s, u"b"_s).value().sent);
    QCOMPARE(all.mail.receive(), 1);
    QCOMPARE(sender.mail.receive(), 1);
    // "spam_Mail" is the responder even beside a mailbox of the same letters.
    Pc spamPc(m_folder->path(), u"SPAM_MAIL"_s, u"10.0.0.10"_s);
    QVERIFY(sendAndWait(sender.mail, u"spam_Mail"_s, u"s"_s, u"b"_s).value().sent);
    QCOMPARE(spamPc.mail.receive(), 0);
    QCOMPARE(sender.mail.receive(), 1);
    QCOMPARE(sender.mail.box(MailFolder::Inbox).at(1).party, u"spam_Mail"_s);
}

void MailStorageTest::receiptLinesAreWrittenAtOnceAfterTheInbox()
{
    Pc pc(m_folder->path(), u"PC07"_s, u"10.0.0.7"_s);
    QByteArray mails = "\r\n";
    for (int i = 0; i < 3; ++i)
        mails += MailLine::compose(u"PC08"_s, u"10.0.0.8"_s, u"2026/12/14 9:05:07"_s, u"PC07"_s,
                                   u"s%1"_s.arg(i), u"b"_s) + "\r\n";
    QVERIFY(writeFile(pc.file(u"mail_box"_s), mails));
    qsizetype inboxAtArrival = -1;
    QByteArray logAtArrival;
    connect(&pc.mail, &MailClient::mailsArrived, this, [&] {
        inboxAtArrival = pc.mail.box(MailFolder::Inbox).count();
        logAtArrival = contentOf(pc.file(u"log"_s));
    });

    QCOMPARE(pc.mail.receive(), 3);

    QCOMPARE(inboxAtArrival, 3);
    QCOMPARE(logAtArrival, QByteArray("\r\n"));
    const QList<QByteArray> log = TextFile::readLines(pc.file(u"log"_s));
    QCOMPARE(log.size(), 4);
    for (const QByteArray &line : log.mid(1)) {
        const QStringList fields = Cp932::toUnicode(line).split(u',');
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[0], u"PC07"_s);
        QCOMPARE(fields[1], u"10.0.0.7"_s);
        QCOMPARE(fields[3], u"メール受信"_s);
        QCOMPARE(fields[4], QString());
    }
    QCOMPARE(contentOf(pc.file(u"mail_box"_s)), QByteArray("\r\n"));
}

void MailStorageTest::mailsReachTheInboxWhenEmptyingFails()
{
    Pc pc(m_folder->path(), u"PC07"_s, u"10.0.0.7"_s);
    QVERIFY(writeFile(pc.file(u"mail_box"_s),
                      "\r\n" + MailLine::compose(u"PC08"_s, u"ip"_s, u"t"_s, u"PC07"_s, u"one"_s, u"1"_s) + "\r\n"
                          + MailLine::compose(u"PC09"_s, u"ip"_s, u"t"_s, u"PC07"_s, u"two"_s, u"2"_s) + "\r\n"));
    QSignalSpy arrived(&pc.mail, &MailClient::mailsArrived);

    // A file size limit of one byte refuses the mailbox's empty line after
    // the mails left it (and the log lines too), as a share may on closing.
    rlimit limit;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit previous = limit;
    limit.rlim_cur = 1;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const QString failure = failureOf([&] { pc.mail.receive(); });
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &previous), 0);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(pc.mail.box(MailFolder::Inbox).count(), 2);
    QCOMPARE(pc.mail.box(MailFolder::Inbox).at(0).subject, u"one"_s);
    QCOMPARE(pc.mail.box(MailFolder::Inbox).at(1).subject, u"two"_s);
    QCOMPARE(arrived.size(), 1);
    QVERIFY2(failure.contains(u"ファイル \"%1\" に書き込めません"_s.arg(pc.file(u"mail_box"_s))), qPrintable(failure));
    QVERIFY2(failure.contains(u"ファイル \"%1\" に追記できません"_s.arg(pc.file(u"log"_s))), qPrintable(failure));
    // The next reading finds nothing to take again.
    QCOMPARE(pc.mail.receive(), 0);
    QCOMPARE(pc.mail.box(MailFolder::Inbox).count(), 2);
}

void MailStorageTest::sendRefusedByAFullDiskLeavesNothing()
{
    TinyDisk disk(32);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    layOut(disk.path());
    Pc sender(disk.path(), u"PC07"_s, u"10.0.0.7"_s);
    Pc receiver(disk.path(), u"PC08"_s, u"10.0.0.8"_s);
    // A mailbox 30 bytes short of a full page: one waiting mail, padded.
    const QByteArray head = "\r\n" + MailLine::compose(u"PC09"_s, u"10.0.0.9"_s, u"t"_s, u"PC08"_s, u"waiting"_s, QString());
    const QByteArray before = head + QByteArray(TinyDisk::PageSize - 30 - head.size() - 2, 'w') + "\r\n";
    QVERIFY(writeFile(receiver.file(u"mail_box"_s), before));
    QVERIFY(disk.fill());

    const SendOutcome refused = sendAndWait(sender.mail, u"PC08"_s, u"real"_s, u"the real mail"_s).value();
    QVERIFY(!refused.sent);
    QCOMPARE(refused.failure.value().text(),
             u"ファイル \"%1\" に追記できません: ディスクに空きがありません"_s.arg(receiver.file(u"mail_box"_s)));
    QCOMPARE(contentOf(receiver.file(u"mail_box"_s)), before);
    QCOMPARE(sender.mail.box(MailFolder::Outbox).count(), 0);

    // Room again, the pupil sends once more: the other PC gets the waiting mail and the real one, nothing else.
    QVERIFY(disk.free());
    QVERIFY(sendAndWait(sender.mail, u"PC08"_s, u"real"_s, u"the real mail"_s).value().sent);
    QCOMPARE(receiver.mail.receive(), 2);
    QCOMPARE(receiver.mail.box(MailFolder::Inbox).at(0).subject, u"waiting"_s);
    QCOMPARE(receiver.mail.box(MailFolder::Inbox).at(1).subject, u"real"_s);
    QCOMPARE(receiver.mail.box(MailFolder::Inbox).at(1).body, u"the real mail"_s);
}

void MailStorageTest::spamAnswersRefusedByAFullDiskLeaveNone()
{
    TinyDisk disk(32);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    layOut(disk.path());
    Pc pupil(disk.path(), u"PC07"_s, u"10.0.0.7"_s);
    // Three answers, each of which alone would still fit in the mailbox's last page.
    QByteArray spam;
    for (const char *subject : {"one", "two", "three"})
        spam += subject + QByteArray("#c#") + QByteArray(700, 'x') + "\r\n";
    QVERIFY(writeFile(disk.path() + u"/data/spam_Mail/spam_Mail.txt"_s, spam));
    // A waiting mail padded to 1000 bytes short of a full page.
    const QByteArray head = "\r\n" + MailLine::compose(u"PC09"_s, u"10.0.0.9"_s, u"t"_s, u"PC07"_s, u"waiting"_s, QString());
    const QByteArray before = head + QByteArray(TinyDisk::PageSize - 1000 - head.size() - 2, 'w') + "\r\n";
    QVERIFY(writeFile(pupil.file(u"mail_box"_s), before));
    QVERIFY(disk.fill());

    const SendOutcome refused = sendAndWait(pupil.mail, Recipients::SpamResponder, u"s"_s, u"b"_s).value();
    QVERIFY(!refused.sent);
    QVERIFY(refused.failure);
    QCOMPARE(contentOf(pupil.file(u"mail_box"_s)), before);

    QVERIFY(disk.free());
    QVERIFY(sendAndWait(pupil.mail, Recipients::SpamResponder, u"s"_s, u"b"_s).value().sent);
    QCOMPARE(pupil.mail.receive(), 4);
    const MailBox &inbox = pupil.mail.box(MailFolder::Inbox);
    QCOMPARE(inbox.at(0).subject, u"waiting"_s);
    QCOMPARE(inbox.at(1).subject, u"one"_s);
    QCOMPARE(inbox.at(2).subject, u"two"_s);
    QCOMPARE(inbox.at(3).subject, u"three"_s);
}

void MailStorageTest::lockHeldForHalfASecondDelaysTheSend()
{
    if (QStandardPaths::findExecutable(u"flock"_s).isEmpty())
        QSKIP("flock from util-linux is not installed");
    Pc sender(m_folder->path(), u"PC07"_s, u"10.0.0.7"_s);
    Pc receiver(m_folder->path(), u"PC08"_s, u"10.0.0.8"_s);
    // Another PC reads the mailbox for half a second.
    QProcess holder;
    holder.start(u"flock"_s, {u"-x"_s, receiver.file(u"mail_box"_s), u"sh"_s, u"-c"_s, u"echo locked && exec sleep 0.5"_s});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

    QElapsedTimer waited;
    waited.start();
    QVERIFY(sendAndWait(sender.mail, u"PC08"_s, u"s"_s, u"b"_s).value().sent);
    // It met the lock and waited for it to go.
    QVERIFY2(waited.elapsed() >= 300, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));
    QCOMPARE(receiver.mail.receive(), 1);
}

// Sends made while one waits for a held mailbox go out after it, in order,
// and a poll of the timer meanwhile follows them, as it did when each send
// held the thread.
void MailStorageTest::sendsGoOutInOrderAndThePollWaitsForThem()
{
    Pc sender(m_folder->path(), u"PC07"_s, u"10.0.0.7"_s);
    Pc receiver(m_folder->path(), u"PC08"_s, u"10.0.0.8"_s);
    const QByteArray waiting =
        "\r\n" + MailLine::compose(u"PC09"_s, u"10.0.0.9"_s, u"t"_s, u"PC07"_s, u"waiting"_s, u"w"_s) + "\r\n";
    QVERIFY(writeFile(sender.file(u"mail_box"_s), waiting));
    QStringList happened;
    connect(&sender.mail, &MailClient::sendFinished, this, [&](const SendOutcome &outcome) {
        happened << (outcome.sent ? u"sent"_s : u"refused"_s);
    });
    connect(&sender.mail, &MailClient::mailsArrived, this, [&] { happened << u"arrived"_s; });
    auto holder = std::make_unique<LockHolder>(receiver.file(u"mail_box"_s));
    QVERIFY(holder->locked());

    QVERIFY(sender.mail.send(u"PC08"_s, u"one"_s, u"1"_s));
    QVERIFY(sender.mail.send(u"PC08"_s, u"two"_s, u"2"_s));
    QVERIFY(QMetaObject::invokeMethod(sender.mail.findChild<QTimer *>(u"pollTimer"_s), "timeout"));
    QVERIFY(sender.mail.sending());
    QCOMPARE(contentOf(sender.file(u"mail_box"_s)), waiting);
    holder.reset();

    QTRY_VERIFY_WITH_TIMEOUT(!sender.mail.sending(), 10000);
    QCOMPARE(happened, (QStringList{u"sent"_s, u"sent"_s, u"arrived"_s}));
    QCOMPARE(sender.mail.box(MailFolder::Outbox).subjectsNewestFirst(), (QStringList{u"two"_s, u"one"_s}));
    QCOMPARE(sender.mail.box(MailFolder::Inbox).subjectsNewestFirst(), QStringList{u"waiting"_s});
    QCOMPARE(receiver.mail.receive(), 2);
    QCOMPARE(receiver.mail.box(MailFolder::Inbox).subjectsNewestFirst(), (QStringList{u"two"_s, u"one"_s}));
}

// A client that goes while its send waits (the program ends) waits for the
// send: every file it writes is written whole, once.
void MailStorageTest::aClientGoneDuringASendLeavesItsFilesWhole()
{
    auto sender = std::make_unique<Pc>(m_folder->path(), u"PC07"_s, u"10.0.0.7"_s);
    const QString sentLog = sender->file(u"mail_log"_s);
    const QString activityLog = sender->file(u"log"_s);
    const QString ownMailbox = sender->file(u"mail_box"_s);
    Pc heldPc(m_folder->path(), u"PC08"_s, u"10.0.0.8"_s);
    Pc freePc(m_folder->path(), u"PC09"_s, u"10.0.0.9"_s);
    LockHolder holder(heldPc.file(u"mail_box"_s));
    QVERIFY(holder.locked());

    QVERIFY(sender->mail.send(u"All"_s, u"s"_s, u"b"_s));
    sender.reset();

    QCOMPARE(contentOf(heldPc.file(u"mail_box"_s)), QByteArray("\r\n"));
    for (const QString &mailbox : {ownMailbox, freePc.file(u"mail_box"_s)}) {
        const QList<QByteArray> lines = TextFile::readLines(mailbox);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(Cp932::toUnicode(lines[1]).section(u"#c#"_s, 4), u"s#c#b"_s);
    }
    QCOMPARE(TextFile::readLines(sentLog).size(), 2);
    const QList<QByteArray> logged = TextFile::readLines(activityLog);
    QCOMPARE(logged.size(), 2);
    QCOMPARE(Cp932::toUnicode(logged[1]).section(u',', 3), u"メール送信,"_s);
}

QTEST_MAIN(MailStorageTest)
#include "tst_mailstorage.moc"
