// The teacher's pages of the real server process on a copy of the sample
// classroom: the teacher's address trades its secret for a cookie of the
// teacher's pages; every teacher path refuses every request that is not the
// teacher's page's own (no cookie, a seat's, a wrong secret, a forged call)
// with a Japanese text and nothing of the class, and answers the teacher;
// the secret is in no log line. The overview follows the seats' steps and
// sends only what changed.

#include "RawHttp.h"
#include "SeatClient.h"
#include "ServerProcess.h"

#include "room/OverviewTable.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class ServerTeacher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensWithTheSecretOnly_data();
    void opensWithTheSecretOnly();
    void teacherPaths_data();
    void teacherPaths();
    void followsTheSeatsSteps();
    void cleanupTestCase();

private:
    QByteArray teacherCookie() const { return "tavorodesk=" + m_secret.toLatin1(); }
    // The room's PCs, as the overview names them.
    QStringList overviewNames();

    QTemporaryDir m_room;
    std::unique_ptr<ServerProcess> m_server;
    QString m_secret;
    QByteArray m_seatCookie;
};

namespace {

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The teacher's page asking for what changed, with the cookie given.
RawAnswer overview(int port, const QByteArray &cookie, qint64 after)
{
    return rawRequest(port, "GET /desk/api/overview?after=" + QByteArray::number(after)
                                + " HTTP/1.1\r\nHost: x\r\nSec-Fetch-Site: same-origin\r\nCookie: " + cookie + "\r\n\r\n");
}

}

void ServerTeacher::initTestCase()
{
    QVERIFY(m_room.isValid());
    QVERIFY(copyClassroomData(m_room.path()));
    m_server = std::make_unique<ServerProcess>(m_room.path(), 3);
    QVERIFY(m_server->start());
    const QString teacherFile = m_server->stateFolder() + u"/teacher"_s;
    // Beside the seats' tokens, read by the server's account alone.
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(teacherFile).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
    m_secret = QString::fromLatin1(fileContent(teacherFile)).trimmed();
    QCOMPARE(m_secret.size(), SeatTokens::TokenLength);
    m_seatCookie = openedSeatCookie(*m_server, u"PC01"_s);
    QVERIFY(m_seatCookie.startsWith("tavoro_PC01="));
}

QStringList ServerTeacher::overviewNames()
{
    QStringList names;
    for (const QJsonValue &row : QJsonDocument::fromJson(overview(m_server->port(), teacherCookie(), 0).body)
                                     .object()
                                     .value(u"rows"_s)
                                     .toArray())
        names.append(row[u"name"_s].toString());
    return names;
}

void ServerTeacher::opensWithTheSecretOnly_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const auto get = [](const char *name, const QByteArray &target, int status) {
        QTest::newRow(name) << "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n" << status;
    };
    get("a wrong secret", "/desk/?token=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 403);
    get("an empty secret", "/desk/?token=", 403);
    get("no secret, no cookie", "/desk/", 403);
    get("the secret under a page of the teacher's", "/desk/api/overview?token=SECRET", 404);
    QTest::newRow("the secret by POST") << QByteArray("POST /desk/?token=SECRET HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n")
                                        << 405;
}

void ServerTeacher::opensWithTheSecretOnly()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    // A seat's token is no teacher's secret.
    QCOMPARE(rawRequest(m_server->port(), "GET /desk/?token=" + m_server->tokenOf(u"PC01"_s).toLatin1()
                                              + " HTTP/1.1\r\nHost: x\r\n\r\n").status, 403);
    const RawAnswer refused = rawRequest(m_server->port(), request.replace("SECRET", m_secret.toLatin1()));
    QCOMPARE(refused.status, status);
    QVERIFY(!refused.headers.contains("set-cookie"));

    // The teacher's address: a cookie for the teacher's pages alone, and on
    // to the page without the secret.
    const RawAnswer opened = rawRequest(m_server->port(), "GET /desk/?token=" + m_secret.toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(opened.status, 303);
    QCOMPARE(opened.headers.value("location"), QByteArray("/desk/"));
    QCOMPARE(opened.headers.value("set-cookie"), teacherCookie() + "; Path=/desk/; HttpOnly; SameSite=Strict");
}

void ServerTeacher::teacherPaths_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QList<std::pair<QByteArray, int>> paths{
        {"/desk/", 200},
        {"/desk/desk.js", 200},
        {"/desk/desk.css", 200},
        {"/desk/api/overview", 200},
        {"/desk/api/overview?after=12", 200},
        {"/desk/api/nothing", 404},
        {"/desk/nothing.html", 404},
    };
    // How a request comes, with the status when it is refused; 0 for the
    // teacher's own, answered as the path is.
    const QList<std::tuple<const char *, QByteArray, int>> ways{
        {"no cookie", "GET PATH HTTP/1.1\r\nHost: x\r\n\r\n", 403},
        {"a seat's cookie", "GET PATH HTTP/1.1\r\nHost: x\r\nCookie: SEAT\r\n\r\n", 403},
        {"a seat's token as the teacher's cookie", "GET PATH HTTP/1.1\r\nHost: x\r\nCookie: tavorodesk=TOKEN\r\n\r\n", 403},
        {"a wrong secret", "GET PATH HTTP/1.1\r\nHost: x\r\nCookie: tavorodesk=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n\r\n", 403},
        {"a forged cross-origin POST",
         "POST PATH HTTP/1.1\r\nHost: x\r\nCookie: TEACHER\r\nOrigin: http://evil.example\r\n"
         "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}", 403},
        {"a POST from another port", "POST PATH HTTP/1.1\r\nHost: x\r\nCookie: TEACHER\r\nOrigin: http://x:8080\r\n"
         "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}", 403},
        {"a POST of another site", "POST PATH HTTP/1.1\r\nHost: x\r\nCookie: TEACHER\r\nSec-Fetch-Site: same-site\r\n"
         "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}", 403},
        {"a text/plain POST", "POST PATH HTTP/1.1\r\nHost: x\r\nCookie: TEACHER\r\nOrigin: http://x\r\n"
         "Content-Type: text/plain\r\nContent-Length: 2\r\n\r\n{}", 415},
        {"the teacher", "GET PATH HTTP/1.1\r\nHost: x\r\nCookie: TEACHER\r\nSec-Fetch-Site: same-origin\r\n\r\n", 0},
    };
    for (const auto &[path, served] : paths) {
        for (const auto &[way, request, refused] : ways) {
            const QByteArray name = path + ", " + way;
            QTest::newRow(name.constData()) << QByteArray(request).replace("PATH", path) << (refused ? refused : served);
        }
    }
    // The gate lets the teacher's own POST through, which the page then
    // answers: none of these paths takes one.
    QTest::newRow("the teacher's POST to the overview")
        << QByteArray("POST /desk/api/overview HTTP/1.1\r\nHost: x\r\nCookie: TEACHER\r\nOrigin: http://x\r\n"
                      "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}")
        << 405;
}

void ServerTeacher::teacherPaths()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    request.replace("TEACHER", teacherCookie())
        .replace("SEAT", m_seatCookie)
        .replace("TOKEN", m_server->tokenOf(u"PC01"_s).toLatin1());
    const RawAnswer answer = rawRequest(m_server->port(), request);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
    if (status < 400) {
        QVERIFY(!answer.body.isEmpty());
        return;
    }
    // Japanese, and nothing of the class: no PC of the room, no row.
    QVERIFY2(QString::fromUtf8(answer.body).contains(QRegularExpression(u"[\\x{3040}-\\x{30FF}]"_s)), answer.body.constData());
    QVERIFY(answer.headers.value("cache-control") == "no-store");
    for (const QString &pc : overviewNames() + QStringList{u"PC01"_s})
        QVERIFY2(!QString::fromUtf8(answer.body).contains(pc), answer.body.constData());
    QVERIFY(!answer.body.contains("cells"));
    // Logged (a repeat of the same refusal folded into the line before it),
    // and no line with the secret.
    const QList<QByteArray> requestLine = request.left(request.indexOf('\r')).split(' ');
    const QString logged = u" %1 %2 %3: "_s.arg(status).arg(QString::fromLatin1(requestLine[0]),
                                                          QString::fromLatin1(requestLine[1].split('?').first()));
    QTRY_VERIFY2(m_server->logLines().join(u'\n').contains(logged), qPrintable(logged));
    QVERIFY(!fileContent(m_server->logPath()).contains(m_secret.toLatin1()));
}

void ServerTeacher::followsTheSeatsSteps()
{
    SeatClient pc01(m_server->base(), u"PC01"_s);
    SeatClient pc02(m_server->base(), u"PC02"_s);
    QCOMPARE(pc01.open(m_server->tokenOf(u"PC01"_s)).status, 200);
    QCOMPARE(pc02.open(m_server->tokenOf(u"PC02"_s)).status, 200);
    const auto fortune = [](SeatClient &seat, const QString &name) {
        const QString asked = seat.base() + seat.room(u"fortune/fortune12.html?name=x"_s);
        const SeatClient::Answer navigated =
            seat.api(u"navigate"_s, {{u"url"_s, asked}, {u"form"_s, QJsonArray{name, u""_s}}});
        const QString load = seat.base() + navigated.object().value(u"load"_s).toString();
        seat.api(u"arrived"_s, {{u"url"_s, load}, {u"shownUrl"_s, load}});
        return navigated.status;
    };
    QCOMPARE(fortune(pc01, u"山田"_s), 200);
    QCOMPARE(fortune(pc02, u"<b>佐藤</b>"_s), 200);

    // Every PC, its cells as the room's table makes them, and the seats by
    // name, connected or not.
    const int fortunes = int(OverviewColumn::Fortunes);
    const int names = int(OverviewColumn::TypedNames);
    QJsonObject full;
    QTRY_VERIFY_WITH_TIMEOUT((full = QJsonDocument::fromJson(overview(m_server->port(), teacherCookie(), 0).body).object(),
                              full.value(u"rows"_s).toArray().size() == 2),
                             10000);
    QVERIFY(full.value(u"full"_s).toBool());
    QCOMPARE(full.value(u"table"_s)[u"columns"_s].toArray().size(), OverviewColumnCount);
    const QJsonArray rows = full.value(u"rows"_s).toArray();
    QCOMPARE(rows[1][u"name"_s].toString(), u"PC02"_s);
    QCOMPARE(rows[1][u"cells"_s][fortunes][u"text"_s].toString(), u"1"_s);
    QCOMPARE(rows[1][u"cells"_s][names][u"text"_s].toString(), u"<b>佐藤</b>"_s);
    QCOMPARE(rows[1][u"cells"_s][names][u"risk"_s].toString(), u"danger"_s);
    QTRY_COMPARE(QJsonDocument::fromJson(overview(m_server->port(), teacherCookie(), 0).body).object().value(u"seats"_s).toArray(),
                 (QJsonArray{QJsonObject{{u"name"_s, u"PC01"_s}, {u"connected"_s, true}},
                             QJsonObject{{u"name"_s, u"PC02"_s}, {u"connected"_s, true}},
                             QJsonObject{{u"name"_s, u"PC03"_s}, {u"connected"_s, false}}}));

    // A page that has everything waits; a step of PC01 answers it with
    // PC01's row alone.
    const qint64 seq = QJsonDocument::fromJson(overview(m_server->port(), teacherCookie(), 0).body)
                           .object().value(u"seq"_s).toInteger();
    RawHttp::Connection waiting(quint16(m_server->port()));
    waiting.send("GET /desk/api/overview?after=" + QByteArray::number(seq)
                 + " HTTP/1.1\r\nHost: x\r\nSec-Fetch-Site: same-origin\r\nCookie: " + teacherCookie() + "\r\n\r\n");
    QCOMPARE(fortune(pc01, u"山田"_s), 200);
    RawHttp::Reply changed;
    try {
        changed = waiting.waitForReply();
    } catch (const RawHttp::Failure &failure) {
        QFAIL(failure.what());
    }
    QCOMPARE(changed.status, 200);
    const QJsonObject changes = QJsonDocument::fromJson(changed.body).object();
    QVERIFY(!changes.contains(u"full"_s));
    QVERIFY(!changes.contains(u"seats"_s));
    QVERIFY(changes.value(u"seq"_s).toInteger() > seq);
    QCOMPARE(changes.value(u"rows"_s).toArray().size(), 1);
    QCOMPARE(changes.value(u"rows"_s)[0][u"name"_s].toString(), u"PC01"_s);
    QCOMPARE(changes.value(u"rows"_s)[0][u"cells"_s][fortunes][u"text"_s].toString(), u"2"_s);
}

void ServerTeacher::cleanupTestCase()
{
    m_server->stop();
    // The secret is in no line the server wrote.
    const QByteArray log = fileContent(m_server->logPath());
    QVERIFY(!log.isEmpty());
    QVERIFY(!log.contains(m_secret.toLatin1()));
}

QTEST_GUILESS_MAIN(ServerTeacher)
#include "tst_serverteacher.moc"
