// One server per room, against the real server process on a copy of the
// sample classroom: a second server on the room refuses to start, naming the
// one that runs, and leaves its files alone; a server killed leaves nothing
// that keeps the next from starting.

#include "ServerProcess.h"

#include "seats/ServerLock.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class ServerLockTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondServerRefusesNamingTheFirst();
    void killedServersSuccessorStarts();
    void serverOfAnotherStateFolderIsFound();

private:
    std::unique_ptr<QTemporaryDir> m_room;
    std::unique_ptr<ServerProcess> m_server;
    // The account's own files (where a server names another state folder).
    QTemporaryDir m_account;
};

void ServerLockTest::init()
{
    qputenv("XDG_DATA_HOME", m_account.path().toUtf8());
    m_room = std::make_unique<QTemporaryDir>();
    QVERIFY(copyClassroomData(m_room->path()));
    m_server = std::make_unique<ServerProcess>(m_room->path(), 3);
    QVERIFY(m_server->start());
}

void ServerLockTest::cleanup()
{
    if (QTest::currentTestFailed() && m_server) {
        for (const QString &line : m_server->logLines())
            qWarning("server: %s", qPrintable(line));
    }
    m_server.reset();
    m_room.reset();
}

void ServerLockTest::secondServerRefusesNamingTheFirst()
{
    QFile status(m_server->statusPath());
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray firstStatus = status.readAll();
    status.close();

    QProcess second;
    second.start(QStringLiteral(TAVORO_SERVER), {m_room->path(), u"--port"_s, u"0"_s, u"--bind"_s, u"127.0.0.1"_s,
                                                 u"--seats"_s, u"3"_s});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(said.startsWith(u"tavoro-server: この教室のサーバーが、もう動いています（アドレス %1/、プロセス ID %2）。"_s.arg(
                 m_server->base()).arg(m_server->processId())),
             qPrintable(said));
    QVERIFY2(said.contains(m_server->stateFolder() + u'/' + ServerLock::fileName()), qPrintable(said));
    // The first server's status stands, and it still serves.
    QVERIFY(status.open(QIODevice::ReadOnly));
    QCOMPARE(status.readAll(), firstStatus);
    QCOMPARE(rawRequest(m_server->port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
}

void ServerLockTest::killedServersSuccessorStarts()
{
    m_server->kill();
    // What the killed server left, its lock file and its status, stays in
    // the state folder; nobody holds the lock.
    QVERIFY(QFileInfo::exists(m_server->stateFolder() + u'/' + ServerLock::fileName()));
    QVERIFY(QFileInfo::exists(m_server->statusPath()));
    QVERIFY(!ServerLock::holder(m_server->stateFolder()));

    QProcess successor;
    successor.start(QStringLiteral(TAVORO_SERVER), {m_room->path(), u"--port"_s, u"0"_s, u"--bind"_s, u"127.0.0.1"_s,
                                                    u"--seats"_s, u"3"_s});
    QVERIFY(successor.waitForStarted());
    // Listening, it names itself in the lock file.
    QTRY_VERIFY_WITH_TIMEOUT(!ServerLock::holder(m_server->stateFolder()).value_or(ServerLock::Holder{}).url.isEmpty(),
                             20000);
    const ServerLock::Holder holder = ServerLock::holder(m_server->stateFolder()).value();
    QCOMPARE(holder.processId, successor.processId());
    QCOMPARE(rawRequest(QUrl(holder.url).port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
    successor.terminate();
    QVERIFY(successor.waitForFinished(10000));
    QCOMPARE(successor.exitCode(), 0);
}

// A server kept in another state folder than the room's own is the room's
// server all the same: neither the room's own folder nor another starts a
// second one beside it, whichever came first.
void ServerLockTest::serverOfAnotherStateFolderIsFound()
{
    const auto refused = [this](const QString &stateFolder, const ServerProcess &running) {
        QDir().mkpath(stateFolder);
        QProcess second;
        second.start(QStringLiteral(TAVORO_SERVER), {m_room->path(), u"--port"_s, u"0"_s, u"--bind"_s, u"127.0.0.1"_s,
                                                     u"--seats"_s, u"3"_s, u"--state"_s, stateFolder});
        if (!second.waitForFinished(20000) || second.exitCode() != 1)
            return u"started, or failed otherwise: "_s + QString::fromUtf8(second.readAllStandardError());
        const QString said = QString::fromUtf8(second.readAllStandardError());
        const QString expected = u"tavoro-server: この教室のサーバーが、もう動いています（アドレス %1/、プロセス ID %2）。"_s.arg(
            running.base()).arg(running.processId());
        return said.startsWith(expected) && said.contains(running.stateFolder() + u'/' + ServerLock::fileName())
                   ? QString()
                   : said;
    };
    // The room's own server runs (init): one given another folder does not start.
    QCOMPARE(refused(m_room->path() + u"/elsewhere"_s, *m_server), QString());

    // One given another folder runs: the room's own does not start, nor a third.
    m_server.reset();
    ServerProcess elsewhere(m_room->path(), 3);
    QDir().mkpath(m_room->path() + u"/elsewhere"_s);
    elsewhere.useStateFolder(m_room->path() + u"/elsewhere"_s);
    QVERIFY(elsewhere.start());
    QCOMPARE(refused(m_room->path() + u"/seats"_s, elsewhere), QString());
    QCOMPARE(refused(m_room->path() + u"/third"_s, elsewhere), QString());
    QCOMPARE(rawRequest(elsewhere.port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
}

QTEST_GUILESS_MAIN(ServerLockTest)
#include "tst_serverlock.moc"
