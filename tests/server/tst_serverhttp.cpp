// How the room server reads HTTP and what it logs, against the real server
// process on a copy of the sample classroom: a head read one way only (what
// two programs could read apart is refused at once), HEAD answered without
// its body on a connection that goes on, and a log that an admin reads in a
// terminal: what a request brought escaped, the same refusal over and over
// folded into a count, and never a seat's token or what a pupil typed.

#include "RawHttp.h"
#include "ServerProcess.h"

#include "platform/Cp932.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A request's bytes as written, a NUL among them.
template<qsizetype N>
QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// A server of its own on a copy of the sample classroom, for a test that stops it.
struct OwnServer
{
    OwnServer() : server(room.path(), 3) {}
    bool start() { return room.isValid() && copyClassroomData(room.path()) && server.start(); }

    QTemporaryDir room;
    ServerProcess server;
};

// What came on the socket until whole says it is all, or until the server
// closed it or said nothing for long.
QByteArray receiveUntil(QTcpSocket &socket, const std::function<bool(const QByteArray &)> &whole)
{
    QByteArray received;
    while (!whole(received) && (socket.waitForReadyRead(20000) || socket.bytesAvailable() > 0))
        received += socket.readAll();
    return received;
}

// The answers at the start of bytes: each a head and as many bytes after it
// as its Content-Length names, but for the ones whose request was a HEAD.
struct Answers
{
    QList<QByteArray> heads;
    QList<QByteArray> bodies;
    bool whole = false;
};

Answers answersIn(const QByteArray &bytes, const QList<bool> &headOnly)
{
    Answers answers;
    qsizetype at = 0;
    for (const bool head : headOnly) {
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n", at);
        if (headEnd < 0)
            return answers;
        const QByteArray answerHead = bytes.mid(at, headEnd + 4 - at);
        const QRegularExpressionMatch length =
            QRegularExpression(u"\r\nContent-Length: (\\d+)\r\n"_s).match(QString::fromLatin1(answerHead));
        const qsizetype bodySize = head ? 0 : length.captured(1).toLongLong();
        if (bytes.size() < headEnd + 4 + bodySize)
            return answers;
        answers.heads.append(answerHead);
        answers.bodies.append(bytes.mid(headEnd + 4, bodySize));
        at = headEnd + 4 + bodySize;
    }
    answers.whole = true;
    return answers;
}

// Every line of the log with its time stamp cut off.
QStringList linesWithoutTime(const ServerProcess &server)
{
    QStringList lines = server.logLines();
    for (QString &line : lines)
        line = line.section(u' ', 1);
    return lines;
}

}

class ServerHttp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void heads_data();
    void heads();
    void headAnswersWithoutBody_data();
    void headAnswersWithoutBody();
    void logEscapesWhatRequestsBrought_data();
    void logEscapesWhatRequestsBrought();
    void repeatedRefusalFoldedIntoCount();
    void noTokenNorTypedTextInTheLog();
    void cleanupTestCase();

private:
    QTemporaryDir m_room;
    std::unique_ptr<ServerProcess> m_server;
    QByteArray m_cookie;
    QByteArray m_screenKey;
};

void ServerHttp::initTestCase()
{
    QVERIFY(m_room.isValid());
    QVERIFY(copyClassroomData(m_room.path()));
    m_server = std::make_unique<ServerProcess>(m_room.path(), 3);
    QVERIFY(m_server->start());
    m_cookie = openedSeatCookie(*m_server, u"PC01"_s);
    QVERIFY(m_cookie.startsWith("tavoro_PC01="));
    m_screenKey = seatScreenKey(*m_server, u"PC01"_s, m_cookie);
    QVERIFY(!m_screenKey.isEmpty());
}

void ServerHttp::heads_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");

    const QByteArray ok = "HTTP/1.1 200 OK";
    const QByteArray bad = "HTTP/1.1 400 Bad Request";
    const auto row = [](const char *name, const QByteArray &request, const QByteArray &statusLine) {
        QTest::newRow(name) << request << statusLine;
    };
    row("plain", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", ok);
    row("HTTP/1.0", "GET / HTTP/1.0\r\nHost: x\r\n\r\n", ok);
    row("a tab in a value", "GET / HTTP/1.1\r\nHost: x\r\nAccept: text/html,\tx\r\n\r\n", ok);
    row("no space after the colon", "GET / HTTP/1.1\r\nHost:x\r\n\r\n", ok);
    row("one length twice", "POST /nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
        "HTTP/1.1 404 Not Found");
    // What one program reads one way and another program another way.
    row("two hosts", "GET / HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", bad);
    row("two origins", "POST /seat/PC01/api/key HTTP/1.1\r\nHost: x\r\nOrigin: http://x\r\nOrigin: http://evil.example\r\n"
                       "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}", bad);
    row("two fetch sites", "GET /seat/PC01/api/state HTTP/1.1\r\nHost: x\r\nSec-Fetch-Site: same-origin\r\n"
                           "Sec-Fetch-Site: cross-site\r\n\r\n", bad);
    row("two content types", "POST /seat/PC01/api/key HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                             "Content-Type: text/plain\r\nContent-Length: 2\r\n\r\n{}", bad);
    row("two lengths", "POST /nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 5\r\n\r\nhello", bad);
    row("two lengths, the longer first",
        "POST /nothing HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 0\r\n\r\nhello", bad);
    row("head ended by bare LF", "GET / HTTP/1.1\nHost: x\n\n", bad);
    row("one line ended by bare LF", "GET / HTTP/1.1\r\nHost: x\n\r\n", bad);
    row("a bare LF before the head's end", "GET / HTTP/1.1\nHost: x", bad);
    row("a bare CR", "GET / HTTP/1.1\r\nHost: x\rX-Other: y\r\n\r\n", bad);
    row("version 1.7", "GET / HTTP/1.7\r\nHost: x\r\n\r\n", bad);
    row("version 2.0", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", bad);
    row("version in lower case", "GET / http/1.1\r\nHost: x\r\n\r\n", bad);
    row("version with more after it", "GET / HTTP/1.1x\r\nHost: x\r\n\r\n", bad);
    row("no version", "GET /\r\nHost: x\r\n\r\n", bad);
    row("two spaces", "GET  / HTTP/1.1\r\nHost: x\r\n\r\n", bad);
    row("a space before the line's end", "GET / HTTP/1.1 \r\nHost: x\r\n\r\n", bad);
    row("a space before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", bad);
    row("a tab before the colon", "GET / HTTP/1.1\r\nHost\t: x\r\n\r\n", bad);
    row("a folded line", "GET / HTTP/1.1\r\nHost: x\r\n y\r\n\r\n", bad);
    row("no name", "GET / HTTP/1.1\r\n: x\r\n\r\n", bad);
    row("NUL in a value", raw("GET / HTTP/1.1\r\nHost: x\0y\r\n\r\n"), bad);
    row("NUL in a name", raw("GET / HTTP/1.1\r\nHo\0st: x\r\n\r\n"), bad);
    row("ESC in a value", "GET / HTTP/1.1\r\nHost: x\x1b[2J\r\n\r\n", bad);
    row("NUL in the target", raw("GET /\0 HTTP/1.1\r\nHost: x\r\n\r\n"), bad);
    row("ESC in the target", "GET /\x1b[2J HTTP/1.1\r\nHost: x\r\n\r\n", bad);
    row("a method that is no token", "G(T / HTTP/1.1\r\nHost: x\r\n\r\n", bad);
}

void ServerHttp::heads()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, quint16(m_server->port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    const QByteArray received = receiveUntil(socket, [](const QByteArray &bytes) { return bytes.contains("\r\n"); });
    QCOMPARE(received.left(received.indexOf("\r\n")), statusLine);
}

void ServerHttp::headAnswersWithoutBody_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::newRow("server's page") << QByteArray("/") << 200;
    QTest::newRow("nothing there") << QByteArray("/nothing") << 404;
    QTest::newRow("a seat's page without its cookie") << QByteArray("/seat/PC01/") << 403;
}

// HEAD tells the head a GET would get, with the length its body would have,
// and no body: the next request on the connection is answered next.
void ServerHttp::headAnswersWithoutBody()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    const RawAnswer got = rawRequest(m_server->port(), "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(got.status, status);

    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, quint16(m_server->port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write("HEAD " + target + " HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n");
    const QList<bool> headOnly{true, false};
    const QByteArray received =
        receiveUntil(socket, [&headOnly](const QByteArray &bytes) { return answersIn(bytes, headOnly).whole; });
    const Answers answers = answersIn(received, headOnly);
    QVERIFY2(answers.whole, received.constData());
    QVERIFY2(answers.heads[0].startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answers.heads[0].constData());
    QVERIFY2(answers.heads[0].contains("\r\nContent-Length: " + QByteArray::number(got.body.size()) + "\r\n"),
             answers.heads[0].constData());
    QVERIFY2(answers.heads[1].startsWith("HTTP/1.1 200 OK\r\n"), received.constData());
    QCOMPARE(answers.bodies[1], rawRequest(m_server->port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n").body);
}

void ServerHttp::logEscapesWhatRequestsBrought_data()
{
    QTest::addColumn<QByteArray>("request");
    // What the line must show instead.
    QTest::addColumn<QString>("shown");
    const auto row = [](const char *name, const QByteArray &request, const char *shown) {
        QTest::newRow(name) << request << QString::fromUtf8(shown);
    };
    row("ESC in the target", "GET /\x1b]2;owned\x07\x1b[2J HTTP/1.1\r\nHost: x\r\n\r\n", " GET /\\x1b]2;owned\\x07\\x1b[2J: ");
    row("ESC in the method", "G\x1b[2JET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", " G\\x1b[2JET /nothing: ");
    row("an 8-bit CSI in the target", "GET /\x9b" "2J HTTP/1.1\r\nHost: x\r\n\r\n", " GET /\\x9b2J: ");
    row("bytes of UTF-8 in the target", "GET /\xe3\x81\x82 HTTP/1.1\r\nHost: x\r\n\r\n", " GET /\\xe3\\x81\\x82: ");
    row("a backslash", "GET /a\\x1b HTTP/1.1\r\nHost: x\r\n\r\n", " GET /a\\\\x1b: ");
    row("a bare CR in the target", "GET /a\rb HTTP/1.1\r\nHost: x\r\n\r\n", " GET /a: ");
    // Decoded from the address into the reason.
    row("encoded ESC in a page's name", "GET /seat/PC01/room/KEY/%1b%5b2J.html HTTP/1.1\r\nHost: x\r\nCookie: COOKIE\r\n\r\n",
        "ページ \"\\x1b[2J.html\" を開けません");
    row("encoded C1 CSI in a page's name", "GET /seat/PC01/room/KEY/%c2%9b2J.html HTTP/1.1\r\nHost: x\r\nCookie: COOKIE\r\n\r\n",
        "ページ \"\\x9b2J.html\" を開けません");
    row("encoded right-to-left mark in a page's name",
        "GET /seat/PC01/room/KEY/a%e2%80%aelmth.html HTTP/1.1\r\nHost: x\r\nCookie: COOKIE\r\n\r\n",
        "ページ \"a\\u{202e}lmth.html\" を開けません");
    row("encoded line separator in a page's name",
        "GET /seat/PC01/room/KEY/a%e2%80%a8b.html HTTP/1.1\r\nHost: x\r\nCookie: COOKIE\r\n\r\n",
        "ページ \"a\\u{2028}b.html\" を開けません");
}

// The admin reads the log in a terminal: no byte of a request moves it, no
// line is split, and what came is still told.
void ServerHttp::logEscapesWhatRequestsBrought()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, shown);
    const qsizetype before = m_server->logLines().size();
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, quint16(m_server->port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request.replace("COOKIE", m_cookie).replace("KEY", m_screenKey));
    QVERIFY(!receiveUntil(socket, [](const QByteArray &bytes) { return bytes.contains("\r\n\r\n"); }).isEmpty());

    QTRY_COMPARE(m_server->logLines().size(), before + 1);
    const QString line = m_server->logLines().last();
    QVERIFY2(line.contains(u" 拒否 "_s) && line.contains(shown), qPrintable(line + u" / "_s + shown));
    QFile log(m_server->logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    for (const char32_t c : QString::fromUtf8(log.readAll()).toUcs4()) {
        const QChar::Category category = QChar::category(c);
        QVERIFY2(c == U'\n' || (category != QChar::Other_Control && category != QChar::Other_Format
                                && category != QChar::Separator_Line && category != QChar::Separator_Paragraph),
                 qPrintable(u"U+%1 in the log"_s.arg(QString::number(uint(c), 16))));
    }
}

// A script or a browser asking the same thing over and over is one line and
// its count; what else it asks meanwhile is still told line by line.
void ServerHttp::repeatedRefusalFoldedIntoCount()
{
    OwnServer own;
    QVERIFY(own.start());
    RawHttp::Connection connection(quint16(own.server.port()));
    for (int i = 0; i < 10000; ++i) {
        QCOMPARE(connection.exchange(RawHttp::request("GET", "/nothing")).status, 404);
        if (i == 5000)
            QCOMPARE(connection.exchange(RawHttp::request("GET", "/elsewhere")).status, 404);
    }
    own.server.stop();
    QVERIFY(own.server.exitedNormally());

    const QStringList lines = linesWithoutTime(own.server);
    const QString refused = u"拒否 127.0.0.1 404 GET /nothing: このアドレスにページはありません"_s;
    QCOMPARE(lines.filter(u" GET /nothing: "_s),
             (QStringList{refused, refused + u"（同じ拒否がほかに 9999 回）"_s}));
    QCOMPARE(lines.filter(u" GET /elsewhere: "_s),
             QStringList{u"拒否 127.0.0.1 404 GET /elsewhere: このアドレスにページはありません"_s});
    QVERIFY(lines.indexOf(refused) < lines.indexOf(lines.filter(u" GET /elsewhere: "_s).first()));
}

// Nothing secret and nothing typed is written, whatever is refused: the
// seats' tokens, the cookies' marks of a device, a form's values however
// they were sent.
void ServerHttp::noTokenNorTypedTextInTheLog()
{
    OwnServer own;
    QVERIFY(own.start());
    const auto port = quint16(own.server.port());
    const QByteArray cookie = openedSeatCookie(own.server, u"PC02"_s);
    QVERIFY(cookie.startsWith("tavoro_PC02="));
    const QByteArray token = own.server.tokenOf(u"PC02"_s).toLatin1();
    const QByteArray device = cookie.mid(cookie.indexOf('.') + 1);
    const QString typed = u"ひみつのなまえ"_s;
    const QByteArray asCp932 = Cp932::fromUnicode(typed).toPercentEncoding();

    const QByteArray key = seatScreenKey(own.server, u"PC02"_s, cookie);
    QVERIFY(!key.isEmpty());
    const QByteArray form = "{\"url\":\"/seat/PC02/room/" + key + "/fortune/fortune12.html\",\"form\":[\"" + typed.toUtf8() + "\",\"\"]}";
    RawHttp::Connection seat(port);
    QCOMPARE(seat.exchange(RawHttp::request("GET", "/seat/PC02/api/state", cookie)).status, 200);
    QCOMPARE(seat.exchange(RawHttp::request("POST", "/seat/PC02/api/navigate", cookie, form)).status, 200);
    const QList<std::pair<QByteArray, int>> refused{
        {RawHttp::request("GET", "/seat/PC03?token=" + token), 403},
        {RawHttp::request("POST", "/seat/PC02?token=" + token), 405},
        {RawHttp::request("GET", "/seat/PC02/api/state", "tavoro_PC02=" + own.server.tokenOf(u"PC01"_s).toLatin1() + '.' + device), 403},
        {RawHttp::request("POST", "/seat/PC02/api/navigate", "tavoro_PC02=" + token + ".another", form), 409},
        {RawHttp::request("POST", "/seat/PC02/api/navigate", cookie, form.chopped(2)), 400},
        {RawHttp::request("GET", "/seat/PC02/room/" + key + "/fortune/tmpPC03fortune.html?name=" + asCp932), 403},
        {RawHttp::request("GET", "/seat/PC02/room/" + key + "/%2e%2e/x.html?token=" + token + "&name=" + asCp932), 403},
        {RawHttp::request("GET", "/seat/PC02/room/" + key + "/nothing.html?name=" + asCp932), 404},
        {RawHttp::request("GET", "/seat/PC03/room/" + key + "/index.html?name=" + asCp932), 403},
        {"GET /seat/PC02/room/" + key + "/index.html?name=" + asCp932 + " HTTP/1.1\r\nHost: x\r\nCookie: " + cookie + "\r\nX-Token : " + token + "\r\n\r\n", 400},
    };
    for (const auto &[request, status] : refused) {
        RawHttp::Connection connection(port);
        QCOMPARE(connection.exchange(request).status, status);
    }
    own.server.stop();

    QFile log(own.server.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY(logged.contains(" 拒否 "));
    const QList<QByteArray> secrets{token, own.server.tokenOf(u"PC01"_s).toLatin1(), device, "another", key,
                                    typed.toUtf8(), asCp932, asCp932.toLower(), Cp932::fromUnicode(typed)};
    for (const QByteArray &secret : secrets)
        QVERIFY2(!logged.contains(secret), secret.constData());
}

void ServerHttp::cleanupTestCase()
{
    m_server.reset();
}

QTEST_GUILESS_MAIN(ServerHttp)
#include "tst_serverhttp.moc"
