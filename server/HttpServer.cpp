/*
 * Takes browser connections from a QTcpServer and wraps each socket in an HttpConnection, whose
 * two signals are passed on as this object's own. Whoever listens to HttpServer therefore hears of
 * requests from every connection in one place and answers through the connection that comes with
 * the request.
 */
#include "server/HttpServer.h"

#include "platform/AppError.h"
#include "server/HttpConnection.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

HttpServer::HttpServer(QObject *parent)
    : QObject(parent), m_tcpServer(new QTcpServer(this))
{
    connect(m_tcpServer, &QTcpServer::newConnection, this, &HttpServer::accept);
}

void HttpServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_tcpServer->listen(address, port))
        throw AppError(u"アドレス %1 のポート %2 で待ち受けられません: %3"_s.arg(address.toString()).arg(port).arg(
            m_tcpServer->errorString()));
}

// The port really bound, which the system chooses when listen() was given 0; it is 0 while the
// server does not listen.
quint16 HttpServer::port() const
{
    return m_tcpServer->serverPort();
}

void HttpServer::close()
{
    m_tcpServer->close();
}

void HttpServer::accept()
{
    // One newConnection can stand for several waiting sockets, so they are taken until
    // nextPendingConnection() returns null.
    while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
        auto *connection = new HttpConnection(socket, this);
        connect(connection, &HttpConnection::requestReceived, this, &HttpServer::requestReceived);
        connect(connection, &HttpConnection::requestRefused, this, &HttpServer::requestRefused);
    }
}
