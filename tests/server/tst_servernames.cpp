// One name, one PC: the real room server does not open a seat whose name a
// desktop phone of the room goes by (its log written lately from an address
// that is no seat's), says which PC on a page and in its status, and serves
// the names the admin chose, which the seat commands follow.

#include "Classroom.h"
#include "RoomFixture.h"
#include "SeatClient.h"
#include "ServerProcess.h"

#include "platform/ActivityLogLine.h"
#include "platform/TextFile.h"
#include "seats/SeatStatus.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A line of PC02's log as a phone at address writes it, stamped ageSecs ago.
void appendPc02Line(const QString &dataDir, const QString &address, int ageSecs)
{
    const QString stamp = QDateTime::currentDateTime().addSecs(-ageSecs).toString(u"yyyy/MM/dd H:mm:ss"_s);
    QFile log(dataDir + u"log/log_PC02.dat"_s);
    QVERIFY(log.open(QIODevice::Append));
    log.write(ActivityLogLine::Composer(u"PC02"_s, address, stamp).line(u"掲示板"_s, QString()) + "\r\n");
}

QString desktopAddressInStatus(const ServerProcess &server, const QString &seat)
{
    const std::optional<SeatStatus> status = readSeatStatus(server.stateFolder());
    for (const SeatStatus::Seat &named : status ? status->seats : QList<SeatStatus::Seat>{}) {
        if (named.name == seat)
            return named.desktopAddress;
    }
    return u"<no seat>"_s;
}


}

class ServerNames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensUnlessADesktopPhoneGoesByTheName_data();
    void opensUnlessADesktopPhoneGoesByTheName();
    void refusesTheNameOfARunningDesktopPhone();
    void servesTheChosenNames();

private:
    std::unique_ptr<Classroom> m_room;
    std::unique_ptr<ServerProcess> m_server;
};

void ServerNames::init()
{
    m_room = std::make_unique<Classroom>(QStringLiteral(TAVORO_MAILPC));
    QVERIFY(copyClassroomData(m_room->root()));
}

void ServerNames::cleanup()
{
    if (QTest::currentTestFailed() && m_server) {
        for (const QString &line : m_server->logLines())
            qWarning("server: %s", qPrintable(line));
    }
    m_server.reset();
    m_room.reset();
}

void ServerNames::opensUnlessADesktopPhoneGoesByTheName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("ageSecs");
    QTest::addColumn<bool>("opens");
    QTest::newRow("another address just now") << u"10.0.0.7"_s << 0 << false;
    QTest::newRow("another address 9 minutes ago") << u"10.0.0.7"_s << 9 * 60 << false;
    QTest::newRow("another address 11 minutes ago") << u"10.0.0.7"_s << 11 * 60 << true;
    // The test's browser asks from the loopback address, which the server names so.
    QTest::newRow("the seat's own address just now") << u"127.0.0.1"_s << 0 << true;
}

void ServerNames::opensUnlessADesktopPhoneGoesByTheName()
{
    QFETCH(QString, address);
    QFETCH(int, ageSecs);
    QFETCH(bool, opens);
    m_server = std::make_unique<ServerProcess>(m_room->root(), 3);
    QVERIFY(m_server->start());
    appendPc02Line(m_server->dataDir(), address, ageSecs);

    SeatClient device(m_server->base(), u"PC02"_s);
    const SeatClient::Answer opened = device.open(m_server->tokenOf(u"PC02"_s));
    if (opens) {
        QCOMPARE(opened.url.path(), u"/seat/PC02/"_s);
        QCOMPARE(device.state().status, 200);
        QCOMPARE(desktopAddressInStatus(*m_server, u"PC02"_s), QString());
        return;
    }
    QCOMPARE(opened.status, 409);
    QVERIFY(opened.headers.value("content-type").startsWith("text/html"));
    const QString page = QString::fromUtf8(opened.body);
    QVERIFY2(page.contains(u"この席は今は開けません"_s), qPrintable(page));
    QVERIFY2(page.contains(u"教室のパソコン PC02 が、同じ名前でケータイを使っています。先生に知らせてください。"_s), qPrintable(page));
    QVERIFY2(page.contains(u"パソコン（10.0.0.7）"_s), qPrintable(page));
    // Not opened: no cookie, and the seat answers nothing.
    QVERIFY(device.cookies().isEmpty());
    QCOMPARE(device.state().status, 403);
    QTRY_COMPARE(desktopAddressInStatus(*m_server, u"PC02"_s), u"10.0.0.7"_s);
    QCOMPARE(desktopAddressInStatus(*m_server, u"PC01"_s), QString());
    QVERIFY(m_server->logLines().join(u'\n').contains(u"409 GET /seat/PC02: 席 PC02 と同じ名前のパソコン（10.0.0.7）"_s));

    // The teacher's page names that PC in its seat list and says what to do.
    QFile secret(m_server->stateFolder() + u"/teacher"_s);
    QVERIFY(secret.open(QIODevice::ReadOnly));
    const QByteArray teacher = "tavorodesk=" + secret.readAll().trimmed();
    const auto feed = [&] {
        return QJsonDocument::fromJson(rawRequest(m_server->port(), "GET /desk/api/overview?after=0 HTTP/1.1\r\nHost: x\r\n"
                                                                    "Sec-Fetch-Site: same-origin\r\nCookie: " + teacher + "\r\n\r\n")
                                           .body)
            .object();
    };
    QTRY_COMPARE(feed().value(u"seats"_s)[1][u"clash"_s].toString(), u"PC02（パソコン 10.0.0.7）"_s);
    QVERIFY(!feed().value(u"seats"_s)[0].toObject().contains(u"clash"_s));
    const QJsonArray notices = feed().value(u"problems"_s).toArray();
    QVERIFY2(notices.contains(u"開けない席: PC02（パソコン 10.0.0.7）。同じ名前のパソコンで携帯電話が使われています。"
                              "そのパソコンの携帯電話を閉じてから 10 分たつと開けます。"
                              "席の名前は、サーバーの --seat-names で変えられます（例: --seat-names TAB01-TAB30）。"_s),
             QJsonDocument(notices).toJson().constData());
}

void ServerNames::refusesTheNameOfARunningDesktopPhone()
{
    if (!Classroom::canNamePcs())
        QSKIP("a desktop phone of its own name needs a UTS namespace (root)");
    m_server = std::make_unique<ServerProcess>(m_room->root(), 3);
    QVERIFY(m_server->start());
    // The desktop phone on the PC whose host name is PC02 mails PC01 (a PC
    // of the room once opened), which writes its log line from its own address.
    SeatClient pupil(m_server->base(), u"PC01"_s);
    QCOMPARE(pupil.open(m_server->tokenOf(u"PC01"_s)).status, 200);
    QCOMPARE(pupil.state().status, 200);
    const QList<QJsonObject> sent = m_room->run(u"PC02"_s, {u"send"_s, u"PC01"_s, u"件名"_s, u"本文"_s});
    QVERIFY(!sent.isEmpty());
    const QList<QByteArray> lines = TextFile::readLines(m_server->dataDir() + u"log/log_PC02.dat"_s);
    const std::optional<ActivityLogLine::StoredFields> written = ActivityLogLine::cut(lines.last());
    QVERIFY(written);
    const QString desktop = QString::fromLatin1(written->address);
    QVERIFY2(!desktop.isEmpty() && desktop != u"127.0.0.1"_s, qPrintable(desktop));

    SeatClient device(m_server->base(), u"PC02"_s);
    const SeatClient::Answer opened = device.open(m_server->tokenOf(u"PC02"_s));
    QCOMPARE(opened.status, 409);
    QVERIFY(QString::fromUtf8(opened.body).contains(u"パソコン（%1）"_s.arg(desktop)));
    QTRY_COMPARE(desktopAddressInStatus(*m_server, u"PC02"_s), desktop);
    // Another seat opens as ever.
    SeatClient other(m_server->base(), u"PC01"_s);
    QCOMPARE(other.open(m_server->tokenOf(u"PC01"_s)).url.path(), u"/seat/PC01/"_s);
}

void ServerNames::servesTheChosenNames()
{
    m_server = std::make_unique<ServerProcess>(m_room->root(), 3, QStringList{u"--seat-names"_s, u"TAB01-TAB03"_s});
    QVERIFY(m_server->start());
    QStringList served;
    const std::optional<SeatStatus> status = readSeatStatus(m_server->stateFolder());
    QVERIFY(status);
    for (const SeatStatus::Seat &seat : status->seats)
        served.append(seat.name);
    QCOMPARE(served, (QStringList{u"TAB01"_s, u"TAB02"_s, u"TAB03"_s}));
    QVERIFY(!m_server->tokenOf(u"TAB02"_s).isEmpty());
    QVERIFY(m_server->tokenOf(u"PC01"_s).isEmpty());

    // The address the command prints opens the seat on the server.
    const CommandRun address = runRoomCommand({u"seat-address"_s, m_room->root(), u"TAB02"_s});
    QCOMPARE(address.exitCode, 0);
    QCOMPARE(QString::fromUtf8(address.out).trimmed(), m_server->base() + u"/seat/TAB02?token="_s + m_server->tokenOf(u"TAB02"_s));
    SeatClient device(m_server->base(), u"TAB02"_s);
    QCOMPARE(device.open(m_server->tokenOf(u"TAB02"_s)).url.path(), u"/seat/TAB02/"_s);
    QCOMPARE(device.state().status, 200);

    // A seat the server does not serve gets no token.
    const CommandRun refused = runRoomCommand({u"seat-address"_s, m_room->root(), u"PC01"_s});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(u"席 PC01 は教室のサーバーにありません（状態のフォルダー "_s)
                 && refused.err.contains(u" のサーバーの席: TAB01 から TAB03 の 3 席）"_s),
             qPrintable(refused.err));
    QVERIFY(m_server->tokenOf(u"PC01"_s).isEmpty());
}

QTEST_MAIN(ServerNames)
#include "tst_servernames.moc"
