#pragma once

#include "ServerProcess.h"

#include <QByteArray>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

// A plain HTTP/1.1 client on a socket of its own, as a browser holds one
// keep-alive connection per seat: no client library's pooling or limit of
// connections per host stands between the requests and the server.
namespace RawHttp {

// What went wrong between the client and the server.
class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using Reply = RawAnswer;

// A request as a browser sends it; a body is sent as JSON.
inline QByteArray request(const QByteArray &method, const QByteArray &target, const QByteArray &cookie = {},
                          const QByteArray &json = {})
{
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!cookie.isEmpty())
        out += "Cookie: " + cookie + "\r\n";
    if (method == "POST")
        out += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n";
    return out + "\r\n" + json;
}

class Connection
{
public:
    static constexpr int ReplyWaitMs = 30000;

    explicit Connection(quint16 port) : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket < 0 || ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            throw Failure("cannot connect to port " + std::to_string(port) + ": " + std::strerror(errno));
        // Requests go out whole at once, as a browser's do.
        const int on = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~Connection() { ::close(m_socket); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int socket() const { return m_socket; }

    void send(const QByteArray &request)
    {
        for (qsizetype sent = 0; sent < request.size();) {
            const ssize_t written = ::send(m_socket, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
            if (written < 0 && errno != EINTR)
                throw Failure(std::string("cannot send a request: ") + std::strerror(errno));
            sent += written > 0 ? written : 0;
        }
    }

    // Reads what has come, once the socket is readable. Failure when the
    // server closed the connection.
    void receive()
    {
        char buffer[65536];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got == 0)
            throw Failure("the server closed the connection");
        if (got < 0 && errno != EINTR)
            throw Failure(std::string("cannot receive: ") + std::strerror(errno));
        if (got > 0)
            m_received.append(buffer, got);
    }

    // The first whole reply received, taken off; nothing while it is incomplete.
    std::optional<Reply> takeReply()
    {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        const QList<QByteArray> lines = m_received.left(headEnd).split('\n');
        Reply reply;
        reply.status = lines.first().split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            reply.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = reply.headers.value("content-length").toLongLong();
        if (m_received.size() < headEnd + 4 + length)
            return std::nullopt;
        reply.body = m_received.mid(headEnd + 4, length);
        m_received.remove(0, headEnd + 4 + length);
        return reply;
    }

    Reply waitForReply()
    {
        while (true) {
            if (std::optional<Reply> reply = takeReply())
                return *reply;
            pollfd readable{m_socket, POLLIN, 0};
            if (::poll(&readable, 1, ReplyWaitMs) == 0)
                throw Failure("no reply within " + std::to_string(ReplyWaitMs / 1000) + " s");
            receive();
        }
    }

    Reply exchange(const QByteArray &request)
    {
        send(request);
        return waitForReply();
    }

private:
    int m_socket;
    QByteArray m_received;
};

}
