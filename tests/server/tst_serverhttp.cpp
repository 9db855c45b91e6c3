// How the room server reads HTTP, against the real server process on a copy
// of the sample classroom: a head read one way only (what two programs could
// read apart is refused at once), and HEAD answered without its body on a
// connection that goes on.

#include "ServerProcess.h"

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
    void cleanupTestCase();

private:
    QTemporaryDir m_room;
    std::unique_ptr<ServerProcess> m_server;
};

void ServerHttp::initTestCase()
{
    QVERIFY(m_room.isValid());
    QVERIFY(copyClassroomData(m_room.path()));
    m_server = std::make_unique<ServerProcess>(m_room.path(), 3);
    QVERIFY(m_server->start());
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

void ServerHttp::cleanupTestCase()
{
    m_server.reset();
}

QTEST_GUILESS_MAIN(ServerHttp)
#include "tst_serverhttp.moc"
