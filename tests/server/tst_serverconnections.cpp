// The room server's connections under a hostile network, against the real
// server process run with the 1,024 open files a service gets: idle
// connections from one PC or from many do not lock the seats out, a request
// trickled in byte by byte is closed at its deadline, and bytes pushed while
// a long poll waits or while the answers go unread are not kept. The
// figures go to the test's output.

#include "ServerProcess.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The open files the server runs with, as systemd gives a service.
constexpr rlim_t ServerOpenFiles = 1024;
constexpr int IdleConnections = 1100;

// A socket of the test's own, closed when it goes.
class Socket
{
public:
    // Connects from the given loopback address without waiting for the
    // server to take the connection: a server that takes none holds no test.
    Socket(const char *from, int port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(quint16(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr *>(&source), sizeof source) != 0
            || (::connect(m_fd, reinterpret_cast<const sockaddr *>(&server), sizeof server) != 0 && errno != EINPROGRESS))
            m_error = errno;
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    int error() const { return m_error; }
    // Bytes the system took from the test.
    qint64 sent() const { return m_sent; }

    // Connected within the wait, the server's handshake done.
    bool waitConnected(int waitMs)
    {
        pollfd writable{m_fd, POLLOUT, 0};
        if (m_error || ::poll(&writable, 1, waitMs) != 1)
            return false;
        socklen_t size = sizeof m_error;
        getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &m_error, &size);
        return m_error == 0;
    }

    // Sends all of it, waiting while the system's buffers are full; false
    // once the server closed the connection.
    bool sendAll(const QByteArray &bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t written = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (written > 0) {
                sent += written;
                m_sent += written;
                continue;
            }
            pollfd writable{m_fd, POLLOUT, 0};
            if ((written < 0 && errno != EAGAIN && errno != EINTR) || ::poll(&writable, 1, 30000) != 1
                || (writable.revents & (POLLERR | POLLHUP)))
                return false;
        }
        return true;
    }

    // What came within the wait; false once the server closed the connection.
    bool receive(QByteArray &received, int waitMs)
    {
        pollfd readable{m_fd, POLLIN, 0};
        if (::poll(&readable, 1, waitMs) != 1)
            return true;
        char buffer[65536];
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0)
            received.append(buffer, got);
        return got > 0 || (got < 0 && errno == EAGAIN);
    }

private:
    int m_fd;
    int m_error = 0;
    qint64 m_sent = 0;
};

qlonglong openFiles(qint64 processId)
{
    return QDir(u"/proc/%1/fd"_s.arg(processId)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// The server's resident memory in KiB.
qint64 residentKib(qint64 processId)
{
    QFile status(u"/proc/%1/status"_s.arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

}

class ServerConnections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void idleConnectionsLeaveTheSeatsServed_data();
    void idleConnectionsLeaveTheSeatsServed();
    void trickledRequestIsClosedAtItsDeadline();
    void pushedBytesAreNotKept_data();
    void pushedBytesAreNotKept();
    void cleanupTestCase();

private:
    QByteArray seatRequest(const QByteArray &call) const;
    bool logged(const QString &text) const { return loggedLines(text) > 0; }
    qsizetype loggedLines(const QString &text) const;

    QTemporaryDir m_room;
    std::unique_ptr<ServerProcess> m_server;
    QByteArray m_cookie;
};

void ServerConnections::initTestCase()
{
    // The test holds more connections than the server may.
    rlimit files{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_max < rlim_t(2 * IdleConnections))
        QSKIP("the test needs more than 2,200 open files");
    files.rlim_cur = files.rlim_max;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &files), 0);

    QVERIFY(m_room.isValid());
    QVERIFY(copyClassroomData(m_room.path()));
    m_server = std::make_unique<ServerProcess>(m_room.path(), 3);
    m_server->limitOpenFiles(ServerOpenFiles);
    QVERIFY(m_server->start());
    const RawAnswer opened = rawRequest(m_server->port(), "GET /seat/PC01?token=" + m_server->tokenOf(u"PC01"_s).toLatin1()
                                                             + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(opened.status, 303);
    const QByteArray setCookie = opened.headers.value("set-cookie");
    m_cookie = setCookie.left(setCookie.indexOf(';'));
    QCOMPARE(rawRequest(m_server->port(), seatRequest("state")).status, 200);
}

QByteArray ServerConnections::seatRequest(const QByteArray &call) const
{
    return "GET /seat/PC01/api/" + call + " HTTP/1.1\r\nHost: x\r\nCookie: " + m_cookie + "\r\n\r\n";
}

qsizetype ServerConnections::loggedLines(const QString &text) const
{
    const QStringList lines = m_server->logLines();
    return std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.contains(text); });
}

void ServerConnections::idleConnectionsLeaveTheSeatsServed_data()
{
    QTest::addColumn<QStringList>("from");
    // One PC holds all it can: its address's limit.
    QTest::newRow("one address") << QStringList{u"127.0.0.2"_s};
    // A hundred PCs together hold more than the server may: the overall limit.
    QStringList many;
    for (int host = 1; host <= 100; ++host)
        many.append(u"127.0.1.%1"_s.arg(host));
    QTest::newRow("a hundred addresses") << many;
}

void ServerConnections::idleConnectionsLeaveTheSeatsServed()
{
    QFETCH(QStringList, from);
    std::vector<std::unique_ptr<Socket>> idle;
    for (int i = 0; i < IdleConnections; ++i) {
        idle.push_back(std::make_unique<Socket>(qPrintable(from.at(i % from.size())), m_server->port()));
        QVERIFY2(!idle.back()->error(), qPrintable(u"cannot connect: %1"_s.arg(QString::fromLocal8Bit(strerror(idle.back()->error())))));
    }
    const QDeadlineTimer connecting(30000);
    for (const std::unique_ptr<Socket> &socket : idle)
        QVERIFY2(socket->waitConnected(int(connecting.remainingTime())), "the server takes no more connections");

    QElapsedTimer answeredIn;
    answeredIn.start();
    const RawAnswer state = rawRequest(m_server->port(), seatRequest("state"));
    const qint64 answerMs = answeredIn.elapsed();
    QCOMPARE(state.status, 200);
    QVERIFY(logged(u" 429 "_s));

    qInfo("%d idle connections from %lld addresses at %d open files: the server had %lld files open, the seat's "
          "request was answered in %lld ms",
          IdleConnections, qlonglong(from.size()), int(ServerOpenFiles), openFiles(m_server->processId()),
          qlonglong(answerMs));
}

void ServerConnections::trickledRequestIsClosedAtItsDeadline()
{
    Socket slow("127.0.0.3", m_server->port());
    QVERIFY(slow.waitConnected(30000));
    QVERIFY(slow.sendAll("GET /seat/PC01/api/state HTTP/1.1\r\nHost: x\r\nX-Slow: "));
    // A byte every half second: far more often than any idle timer's, for
    // longer than the deadline by far.
    QByteArray received;
    int trickled = 0;
    bool open = true;
    for (; open && trickled < 240; ++trickled)
        open = slow.sendAll("a") && slow.receive(received, 500);
    QVERIFY2(!open, "the server still takes the trickled request after two minutes");
    QVERIFY2(received.startsWith("HTTP/1.1 408 "), received.left(100).constData());
    QVERIFY(logged(u" 408 GET /seat/PC01/api/state: "_s));
    qInfo("a request trickled in a byte every 500 ms was closed after %d bytes", trickled);
}

void ServerConnections::pushedBytesAreNotKept_data()
{
    QTest::addColumn<bool>("longPoll");
    QTest::addColumn<QByteArray>("pushed");
    // Each row asks for its own file: the log folds a refusal repeated within
    // seconds into a count, and each row looks for its own line.
    const auto requests = [](const char *file) {
        return (QByteArray("GET /phone/") + file + " HTTP/1.1\r\nHost: x\r\n\r\n").repeated(20000);
    };
    QTest::newRow("during a long poll, no end of a head") << true << QByteArray(1 << 20, 'x');
    QTest::newRow("during a long poll, requests one after another") << true << requests("phone.html");
    // Nothing waits, but the answers are never read.
    QTest::newRow("requests one after another, no answer read") << false << requests("phone.css");
}

void ServerConnections::pushedBytesAreNotKept()
{
    QFETCH(bool, longPoll);
    QFETCH(QByteArray, pushed);
    constexpr qint64 PushedBytes = 512LL << 20;
    const RawAnswer state = rawRequest(m_server->port(), seatRequest("state"));
    QCOMPARE(state.status, 200);
    const qint64 seq = QJsonDocument::fromJson(state.body).object().value(u"seq"_s).toInteger();
    const qint64 before = residentKib(m_server->processId());
    const qsizetype refusedBefore = loggedLines(u" 431 "_s);

    Socket pusher("127.0.0.4", m_server->port());
    QVERIFY(pusher.waitConnected(30000));
    if (longPoll)
        QVERIFY(pusher.sendAll(seatRequest("events?after=" + QByteArray::number(seq))));
    const qint64 start = pusher.sent();
    while (pusher.sent() - start < PushedBytes && pusher.sendAll(pushed)) {
    }
    const qint64 taken = pusher.sent() - start;
    const qint64 after = residentKib(m_server->processId());
    qInfo("%lld MiB pushed: %lld KiB of it taken before the connection ended; the server's memory %lld KiB before, "
          "%lld KiB after",
          PushedBytes >> 20, taken >> 10, before, after);
    QVERIFY2(taken < PushedBytes, "the server took every byte pushed");
    QCOMPARE(loggedLines(u" 431 "_s), refusedBefore + 1);
    QVERIFY2(after - before < 64 * 1024, "the server's memory grew by more than 64 MiB");
    QCOMPARE(rawRequest(m_server->port(), seatRequest("state")).status, 200);
}

void ServerConnections::cleanupTestCase()
{
    if (m_server)
        m_server->stop();
}

QTEST_GUILESS_MAIN(ServerConnections)
#include "tst_serverconnections.moc"
