/*
 * Admits TCP connections under a limit per address and a limit in all, and passes the signals of
 * the admitted ones on as its own. listen works out the overall limit before it opens the port, so
 * accept finds it set. m_byOwner and m_held are one tally: accept adds to both, forget takes from
 * both, and makeRoom picks from it the connection to close. A connection refused here has had no
 * request read, yet it is reported through requestRefused like a refused request.
 */
#include "server/HttpServer.h"

#include "platform/AppError.h"
#include "server/HttpConnection.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

// An IPv4 address, also one mapped into IPv6, counts by itself. Otherwise the last 8 of the 16
// bytes are cleared, so hosts that differ only there share one key.
QString HttpServer::ownerOf(const QHostAddress &peer)
{
    bool ipv4 = false;
    const quint32 v4 = peer.toIPv4Address(&ipv4);
    if (ipv4)
        return QHostAddress(v4).toString();
    Q_IPV6ADDR network = peer.toIPv6Address();
    std::fill(network.c + 8, network.c + 16, quint8(0));
    return QHostAddress(network).toString() + u"/64"_s;
}

HttpServer::HttpServer(int perAddress, QObject *parent)
    : QObject(parent), m_tcpServer(new QTcpServer(this)), m_acceptAgain(new QTimer(this)), m_perAddress(perAddress)
{
    connect(m_tcpServer, &QTcpServer::newConnection, this, &HttpServer::accept);
    // Refused a connection by the system (out of open files), QTcpServer
    // stops accepting until told: it is told again after a pause.
    m_acceptAgain->setSingleShot(true);
    connect(m_acceptAgain, &QTimer::timeout, m_tcpServer, &QTcpServer::resumeAccepting);
    connect(m_tcpServer, &QTcpServer::acceptError, this, [this] {
        logConnectionRefusal(QString(), 503,
                             u"接続を受け付けられません（%1）。%2 秒後にまた受け付けます。"_s.arg(m_tcpServer->errorString())
                                 .arg(AcceptAgainMs / 1000));
        m_acceptAgain->start(AcceptAgainMs);
    });
}

void HttpServer::listen(const QHostAddress &address, quint16 port)
{
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    const qsizetype open =
        QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    // The limit may be "unlimited", a huge unsigned number, so it is capped before it becomes
    // signed and is subtracted from.
    const qsizetype allowed = qsizetype(std::min<rlim_t>(files.rlim_cur, INT_MAX));
    // With 1024 files allowed and 40 open, 1024 - 40 - 128 leaves 856 connections. Where the sum
    // falls to zero or below, one connection is still admitted.
    m_mostConnections = int(std::max<qsizetype>(1, allowed - open - SpareFiles));
    // A class opening its pages at once, or a flood, waits in the system's
    // queue to be taken: a handshake dropped from a full queue is tried
    // again by the browser only a second later.
    m_tcpServer->setListenBacklogSize(ListenQueue);
    if (m_tcpServer->listen(address, port))
        return;
    QString remedy;
    switch (m_tcpServer->serverError()) {
    case QAbstractSocket::AddressInUseError:
        remedy = u"ほかのプログラムがこのポートを使っています。そのプログラムを終わらせるか、--port でほかのポートを指定してください。"_s;
        break;
    case QAbstractSocket::SocketAccessError:
        remedy = u"このポートを使う権限がありません。--port で 1024 以上のポートを指定してください。"_s;
        break;
    case QAbstractSocket::SocketAddressNotAvailableError:
        remedy = u"このパソコンのアドレスではありません。--bind にこのパソコンの IP アドレスを指定してください。"_s;
        break;
    default:
        break;
    }
    throw AppError(u"アドレス %1 のポート %2 で待ち受けを始められません（%3）。%4"_s.arg(
        address.toString(), QString::number(port), m_tcpServer->errorString(), remedy));
}

quint16 HttpServer::port() const
{
    // After listening on port 0 this is the port the system chose, not the 0 asked for.
    return m_tcpServer->serverPort();
}

void HttpServer::close()
{
    m_tcpServer->close();
}

void HttpServer::accept()
{
    while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
        const QString owner = ownerOf(socket->peerAddress());
        // Checked before the overall limit, so an address that has used up its own share is turned
        // away and cannot make the server close another's connection. value() adds no empty entry
        // for an address that is then refused.
        if (m_byOwner.value(owner).size() >= m_perAddress) {
            turnAway(socket, owner, 429, u"このアドレスからの接続が上限（%1 本）に達しています。"_s.arg(m_perAddress));
            continue;
        }
        if (m_held >= m_mostConnections && !makeRoom()) {
            turnAway(socket, owner, 503,
                     u"接続が上限（%1 本）に達していて、どの接続も答えを待っています。"_s.arg(m_mostConnections));
            continue;
        }
        auto *connection = new HttpConnection(socket, this);
        // Looked up only now: makeRoom may just have removed this same owner's entry, and [] then
        // makes a new one. Appending keeps the list oldest first, which makeRoom relies on.
        m_byOwner[owner].append(connection);
        ++m_held;
        // The pointer is only compared with those in the list, never followed, as the connection
        // is already being destroyed when this runs.
        connect(connection, &QObject::destroyed, this, [this, owner, connection] { forget(owner, connection); });
        connect(connection, &HttpConnection::requestReceived, this, &HttpServer::requestReceived);
        connect(connection, &HttpConnection::requestRefused, this, &HttpServer::requestRefused);
    }
}

bool HttpServer::makeRoom()
{
    HttpConnection *chosen = nullptr;
    QString chosenOwner;
    qsizetype most = 0;
    for (auto held = m_byOwner.cbegin(); held != m_byOwner.cend(); ++held) {
        // Skips an address that cannot beat the best so far, before its connections are searched.
        // If A holds 5 that all have an answer due, and B and C hold 3 each with one waiting, A is
        // passed over and whichever of B and C comes first in the hash is chosen.
        if (held->size() <= most)
            continue;
        const auto waiting = std::find_if(held->cbegin(), held->cend(),
                                          [](const HttpConnection *connection) { return connection->awaitsRequest(); });
        if (waiting == held->cend())
            continue;
        chosen = *waiting;
        chosenOwner = held.key();
        most = held->size();
    }
    if (!chosen)
        return false;
    logConnectionRefusal(chosenOwner, 429,
                         u"接続が上限（%1 本）に達したので、いちばん多くの接続を持つこのアドレスの、リクエストを待つ接続を閉じました。"_s
                             .arg(m_mostConnections));
    // Taken off the tally before it is dropped, so the place is free when accept goes on, however
    // late the object itself is destroyed.
    forget(chosenOwner, chosen);
    chosen->drop();
    return true;
}

void HttpServer::forget(const QString &owner, HttpConnection *connection)
{
    const auto held = m_byOwner.find(owner);
    // A connection closed by makeRoom comes here twice, the second time from its destroyed signal.
    // Finding nothing then keeps m_held from being lowered twice.
    if (held == m_byOwner.end() || !held->removeOne(connection))
        return;
    --m_held;
    if (held->isEmpty())
        m_byOwner.erase(held);
}

void HttpServer::turnAway(QTcpSocket *socket, const QString &owner, int status, const QString &reason)
{
    logConnectionRefusal(owner, status, reason);
    // Connected before the closing below, which may emit disconnected within the call. The socket
    // is in no tally, so nothing else here deletes it.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(HttpResponse::page(status, u"教室のサーバーがこみあっています"_s,
                                     u"いまはつながりませんでした。少し待ってから、もう一度開いてください。"
                                     "何度やってもつながらないときは、先生に知らせてください。"_s,
                                     reason)
                      .serialized(false));
    // The page is small: it goes to the system at once, and the socket
    // closes without waiting for the browser.
    socket->flush();
    socket->disconnectFromHost();
}

void HttpServer::logConnectionRefusal(const QString &owner, int status, const QString &reason)
{
    // No request was read, so method and target stay empty, and the peer is the counted owner: for
    // IPv6 a network, not one host.
    HttpRequest who;
    who.peer = owner;
    emit requestRefused(who, status, reason);
}
