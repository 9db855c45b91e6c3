#pragma once

#include "server/HttpMessage.h"

#include <QHostAddress>
#include <QObject>

class HttpConnection;
class QTcpServer;

// Listens for browsers and hands each whole request on.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    explicit HttpServer(QObject *parent = nullptr);

    // Throws AppError naming the address and the reason when it cannot listen.
    void listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    // Takes no new connection.
    void close();

signals:
    void requestReceived(HttpConnection *connection, const HttpRequest &request);
    void requestRefused(const HttpRequest &request, int status, const QString &reason);

private:
    void accept();

    QTcpServer *m_tcpServer;
};
