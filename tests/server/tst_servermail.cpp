// A seat's mail against the real server process on a copy of the sample
// classroom: a mail leaves the room's mailbox only once it is in the seat's
// inbox file, so that a server killed while mails arrive loses none, and an
// inbox that cannot be written leaves the mail in the mailbox and says so in
// the server's log.

#include "SeatClient.h"
#include "ServerProcess.h"

#include "mail/MailLine.h"
#include "platform/TextFile.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray teacherMail(const QString &body)
{
    return MailLine::compose(u"KYOSITU"_s, u"10.0.0.9"_s, u"2027/01/04 9:00:00"_s, u"PC01"_s, u"お知らせ"_s, body);
}

// The bodies of the mails a mailbox file holds, in order.
QStringList bodiesIn(const QString &path)
{
    QStringList bodies;
    if (!QFileInfo(path).isFile())
        return bodies;
    for (const QByteArray &line : TextFile::readLines(path)) {
        if (const std::optional<MailEntry> mail = MailLine::read(line))
            bodies.append(mail->body);
    }
    return bodies;
}

}

class ServerMail : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void killsDuringDeliveriesLoseNoMail();
    void unwritableInboxLeavesTheMailInTheMailbox();

private:
    QString mailbox() const { return m_server->dataDir() + u"mail_box/log_PC01.dat"_s; }
    QString inbox() const { return m_server->stateFolder() + u"/PC01.inbox"_s; }

    std::unique_ptr<QTemporaryDir> m_room;
    std::unique_ptr<ServerProcess> m_server;
};

void ServerMail::init()
{
    m_room = std::make_unique<QTemporaryDir>();
    QVERIFY(copyClassroomData(m_room->path()));
    m_server = std::make_unique<ServerProcess>(m_room->path(), 3);
    QVERIFY(m_server->start());
    // Opened by its pupil, the seat is a PC of the room from now on, through
    // every restart.
    SeatClient device(m_server->base(), u"PC01"_s);
    QCOMPARE(device.open(m_server->tokenOf(u"PC01"_s)).status, 200);
}

void ServerMail::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (const QString &line : m_server->logLines())
            qWarning("server: %s", qPrintable(line));
    }
    m_server.reset();
    m_room.reset();
}

void ServerMail::killsDuringDeliveriesLoseNoMail()
{
    // The inbox of a long lesson: each mail taken in writes it whole, a
    // moment long enough for a kill to come between mailbox and inbox.
    constexpr int Earlier = 20000;
    m_server->stop();
    QStringList earlierBodies;
    QByteArray earlier;
    for (int mail = 0; mail < Earlier; ++mail) {
        earlierBodies.append(u"earlier %1 %2"_s.arg(mail).arg(QString(60, u'x')));
        earlier += teacherMail(earlierBodies.last()) + "\r\n";
    }
    QFile seeded(inbox());
    QVERIFY(seeded.open(QIODevice::WriteOnly) && seeded.write(earlier) == earlier.size());
    seeded.close();
    QVERIFY(m_server->start());

    // Bursts of mails appended one by one as the room's PCs append them,
    // the server killed a moment after each burst, while it takes them in,
    // and started again. The same draws in every run.
    constexpr int Rounds = 40;
    QRandomGenerator random(20270104);
    int sent = 0;
    for (int round = 0; round < Rounds; ++round) {
        const int burst = 10 + int(random.bounded(20));
        for (int mail = 0; mail < burst; ++mail, ++sent) {
            TextFile::appendLine(mailbox(), teacherMail(u"mail %1"_s.arg(sent)));
            QThread::usleep(random.bounded(400));
        }
        // The server gathers the watch's reports for ChangeWatch::GatherMs
        // (50 ms) before it takes the mails in.
        QThread::usleep(40000 + random.bounded(80000));
        m_server->kill();
        QVERIFY(m_server->start());
    }
    // A last mail that the running server's watch reports, and with it
    // whatever a kill left in the mailbox.
    TextFile::appendLine(mailbox(), teacherMail(u"mail %1"_s.arg(sent++)));
    QTRY_VERIFY_WITH_TIMEOUT(bodiesIn(mailbox()).isEmpty(), 30000);
    m_server->stop();

    const QStringList kept = bodiesIn(inbox());
    QVERIFY(kept.size() >= Earlier);
    QCOMPARE(kept.first(Earlier), earlierBodies);
    QHash<QString, int> copies;
    for (const QString &body : kept.sliced(Earlier))
        ++copies[body];
    QStringList lost;
    QStringList twice;
    for (int mail = 0; mail < sent; ++mail) {
        const QString body = u"mail %1"_s.arg(mail);
        if (copies.value(body) == 0)
            lost.append(body);
        if (copies.value(body) > 1)
            twice.append(body);
    }
    // A kill after the inbox was written and before the mailbox was emptied
    // brings the mail in again at the next start: twice rather than never.
    qInfo("%d mails through %d kills: %lld lost, %lld twice", sent, Rounds, qsizetype(lost.size()),
          qsizetype(twice.size()));
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u", "_s)));
    QCOMPARE(copies.size(), sent);
}

void ServerMail::unwritableInboxLeavesTheMailInTheMailbox()
{
    // A folder where the inbox file goes: nothing can be renamed over it,
    // whoever runs the test (root's writes are not stopped by modes).
    QVERIFY(QDir().mkdir(inbox()));
    TextFile::appendLine(mailbox(), teacherMail(u"体育館に集合"_s));
    const QRegularExpression logged(u"^\\S+ 失敗 席 PC01: ファイル \"%1\" に書き込めません: \\S+"_s.arg(
        QRegularExpression::escape(inbox())));
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->logLines().filter(logged).isEmpty(), 30000);
    QCOMPARE(bodiesIn(mailbox()), QStringList{u"体育館に集合"_s});

    // Once the inbox can be written, the mail waiting and the next one come in.
    QVERIFY(QDir().rmdir(inbox()));
    TextFile::appendLine(mailbox(), teacherMail(u"給食は 12 時"_s));
    QTRY_VERIFY_WITH_TIMEOUT(bodiesIn(mailbox()).isEmpty(), 30000);
    QCOMPARE(bodiesIn(inbox()), (QStringList{u"体育館に集合"_s, u"給食は 12 時"_s}));
}

QTEST_GUILESS_MAIN(ServerMail)
#include "tst_servermail.moc"
