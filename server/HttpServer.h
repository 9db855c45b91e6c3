#pragma once

#include "server/HttpMessage.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>

class HttpConnection;
class QTcpServer;
class QTcpSocket;
class QTimer;

// Listens for browsers and hands each whole request on. It holds only so
// many connections, from one address and in all, that the process never runs
// out of open files: past the overall limit the connection that waits for a
// request of the address holding the most is closed for the newcomer, and
// what is over a limit still is answered at once and closed.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    // Open files the process keeps beside its connections for its own work
    // (the status file replaced, a room page read, a seat's mailbox, the
    // connections being turned away), above those open when it listens.
    static constexpr int SpareFiles = 128;
    // After the system refused to hand over a connection (no open file left),
    // accepting is taken up again after this pause.
    static constexpr int AcceptAgainMs = 1000;
    // Connections the system keeps until the server takes them.
    static constexpr int ListenQueue = 1024;

    // Connections one address may hold: a whole class behind one school NAT
    // address, each seat's browser with the six a browser opens to one server
    // at most, and some over for the teacher's own browser.
    static int connectionsPerAddress(int seats) { return 6 * seats + 16; }
    // The address whose connections are counted together: an IPv6 host picks
    // any address of its /64 network, so the network counts.
    static QString ownerOf(const QHostAddress &peer);

    explicit HttpServer(int perAddress, QObject *parent = nullptr);

    // Throws AppError naming the address and the reason when it cannot
    // listen. Sets the overall limit from the open files the process may have.
    void listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    // Connections held at most, in all.
    int mostConnections() const { return m_mostConnections; }
    // Takes no new connection.
    void close();

signals:
    void requestReceived(HttpConnection *connection, const HttpRequest &request);
    void requestRefused(const HttpRequest &request, int status, const QString &reason);

private:
    void accept();
    // Closes the oldest connection waiting for a request of the address that
    // holds the most; false when every connection has an answer due.
    bool makeRoom();
    void forget(const QString &owner, HttpConnection *connection);
    // Answers a connection that is not taken with a page and closes it.
    void turnAway(QTcpSocket *socket, const QString &owner, int status, const QString &reason);
    // Told as any refusal: the server's log folds a flood of them into a count.
    void logConnectionRefusal(const QString &owner, int status, const QString &reason);

    QTcpServer *m_tcpServer;
    QTimer *m_acceptAgain;
    int m_perAddress;
    int m_mostConnections = 0;
    int m_held = 0;
    // Each address's connections, oldest first.
    QHash<QString, QList<HttpConnection *>> m_byOwner;
};
