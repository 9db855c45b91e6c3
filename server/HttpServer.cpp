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
    return m_tcpServer->serverPort();
}

void HttpServer::close()
{
    m_tcpServer->close();
}

void HttpServer::accept()
{
    while (QTcpSocket *socket = m_tcpServer->nextPendingConnection()) {
        auto *connection = new HttpConnection(socket, this);
        connect(connection, &HttpConnection::requestReceived, this, &HttpServer::requestReceived);
        connect(connection, &HttpConnection::requestRefused, this, &HttpServer::requestRefused);
    }
}
