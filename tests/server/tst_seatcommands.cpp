// The seat commands of tavoro-room beside a running tavoro-server that keeps
// its state in a folder of its own (--state): the addresses and cards they
// print carry the tokens that server opens its seats with, whether the folder
// is given or found from what the server left, and they make no tokens of
// their own in the room.

#include "RoomFixture.h"
#include "SeatClient.h"
#include "ServerProcess.h"

#include "seats/SeatCards.h"
#include "seats/SeatStatus.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

QByteArray contentOfFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


}

class SeatCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void followTheServersStateFolder_data();
    void followTheServersStateFolder();
    void followTheServerBackToTheRoomsFolder();
    void refuseASeatTheServerDoesNotServe();
    void teacherAddressOpensTheServersTeacherPage_data();
    void teacherAddressOpensTheServersTeacherPage();

private:
    // The options that name the server's state folder, as the row asks.
    QStringList stateOptions() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_room;
    QString m_state;
    std::unique_ptr<ServerProcess> m_server;
};

void SeatCommands::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // The account's own files, where the server tells its folder, are the test's.
    qputenv("XDG_DATA_HOME", (m_folder->path() + u"/account"_s).toUtf8());
    m_room = m_folder->path() + u"/room"_s;
    m_state = m_folder->path() + u"/server-state"_s;
    QVERIFY(copyClassroomData(m_room));
    m_server = std::make_unique<ServerProcess>(m_room, 3);
    m_server->useStateFolder(m_state);
    QVERIFY(m_server->start());
}

void SeatCommands::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (const QString &line : m_server->logLines())
            qWarning("server: %s", qPrintable(line));
    }
    m_server.reset();
    m_folder.reset();
}

QStringList SeatCommands::stateOptions() const
{
    QFETCH(bool, given);
    return given ? QStringList{u"--state"_s, m_state} : QStringList();
}

void SeatCommands::followTheServersStateFolder_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("--state given") << true;
    QTest::newRow("none given: the folder the server told") << false;
}

void SeatCommands::followTheServersStateFolder()
{
    const CommandRun address = runRoomCommand(QStringList{u"seat-address"_s, m_room, u"PC02"_s} + stateOptions());
    QCOMPARE(address.err, QString());
    QCOMPARE(address.exitCode, 0);
    const QString printed = QString::fromUtf8(address.out).trimmed();
    QCOMPARE(printed, seatAddress(m_server->base() + u'/', u"PC02"_s, m_server->tokenOf(u"PC02"_s)));
    // The server opens the seat with it.
    SeatClient device(m_server->base(), u"PC02"_s);
    const SeatClient::Answer opened = device.get(QUrl(printed).path() + u'?' + QUrl(printed).query());
    QCOMPARE(opened.status, 200);
    QCOMPARE(opened.url.path(), u"/seat/PC02/"_s);

    // Cards name an address that tablets reach, not the loopback one.
    const QString reached = u"http://192.168.1.10:8080/"_s;
    const CommandRun cards = runRoomCommand(QStringList{u"seat-cards"_s, m_room, u"--url"_s, reached} + stateOptions());
    QCOMPARE(cards.err, QString());
    QCOMPARE(cards.exitCode, 0);
    QFile tokens(m_state + u'/' + SeatTokens::fileName());
    QVERIFY(tokens.open(QIODevice::ReadOnly));
    const QList<SeatTokens::Seat> served = parseSeatTokens(tokens.readAll(), tokens.fileName());
    QCOMPARE(served.size(), 3);
    QCOMPARE(cards.out, seatCardsPdf(served, reached));

    // No tokens of their own beside data, which no seat would open with.
    QVERIFY(!QFileInfo::exists(SeatTokens::defaultFolder(m_room)));
}

void SeatCommands::followTheServerBackToTheRoomsFolder()
{
    m_server->stop();
    m_server = std::make_unique<ServerProcess>(m_room, 3);
    QVERIFY(m_server->start());
    QCOMPARE(m_server->stateFolder(), SeatTokens::defaultFolder(m_room));
    const CommandRun address = runRoomCommand({u"seat-address"_s, m_room, u"PC03"_s});
    QCOMPARE(address.err, QString());
    QCOMPARE(QString::fromUtf8(address.out).trimmed(),
             seatAddress(m_server->base() + u'/', u"PC03"_s, m_server->tokenOf(u"PC03"_s)));
}

void SeatCommands::refuseASeatTheServerDoesNotServe()
{
    const CommandRun address = runRoomCommand({u"seat-address"_s, m_room, u"PC04"_s});
    QCOMPARE(address.exitCode, 1);
    QCOMPARE(address.out, QByteArray());
    QVERIFY2(address.err.contains(u"席 PC04 は教室のサーバーにありません"_s), qPrintable(address.err));
    QVERIFY2(address.err.contains(m_state), qPrintable(address.err));
    // The server's tokens stay those it reads.
    QFile tokens(m_state + u'/' + SeatTokens::fileName());
    QVERIFY(tokens.open(QIODevice::ReadOnly));
    QCOMPARE(parseSeatTokens(tokens.readAll(), tokens.fileName()).size(), 3);
}

void SeatCommands::teacherAddressOpensTheServersTeacherPage_data()
{
    followTheServersStateFolder_data();
}

void SeatCommands::teacherAddressOpensTheServersTeacherPage()
{
    const CommandRun address = runRoomCommand(QStringList{u"teacher-address"_s, m_room} + stateOptions());
    QCOMPARE(address.err, QString());
    QCOMPARE(address.exitCode, 0);
    const QUrl printed(QString::fromUtf8(address.out).trimmed());
    QCOMPARE(printed.toString(QUrl::RemoveQuery), m_server->base() + u"/desk/"_s);
    const QString secret = QUrlQuery(printed).queryItemValue(u"token"_s);
    QCOMPARE(secret.size(), SeatTokens::TokenLength);
    for (const SeatTokens::Seat &seat : parseSeatTokens(contentOfFile(m_state + u"/tokens"_s), m_state))
        QVERIFY(seat.token != secret);
    const RawAnswer opened = rawRequest(m_server->port(), "GET " + printed.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                                                              + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(opened.status, 303);
    QCOMPARE(opened.headers.value("location"), QByteArray("/desk/"));
    // A --url names the address the teacher's device reaches.
    const CommandRun given = runRoomCommand(QStringList{u"teacher-address"_s, m_room, u"--url"_s, u"http://192.168.1.10:8080/"_s}
                                         + stateOptions());
    QCOMPARE(given.exitCode, 0);
    QCOMPARE(QString::fromUtf8(given.out).trimmed(), u"http://192.168.1.10:8080/desk/?token="_s + secret);
    QVERIFY(!QFileInfo::exists(SeatTokens::defaultFolder(m_room)));
}

QTEST_GUILESS_MAIN(SeatCommands)
#include "tst_seatcommands.moc"
