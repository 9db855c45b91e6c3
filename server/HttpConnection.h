#pragma once

#include "server/HttpMessage.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;
class QTimer;

// One browser's connection: reads its requests one at a time, each only up to
// the limits below (what is larger is refused before it is read), and writes
// one answer per request. An answer may come later than the request (a long
// poll): the next request is read only after it has been handed to the
// system, and meanwhile no more than one request's bytes are kept. The
// connection deletes itself when the browser goes.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    // The request line with its headers, the target alone, and a body: a
    // phone's requests are a few hundred bytes, its forms a few kilobytes.
    static constexpr qsizetype MaxHeadBytes = 16 * 1024;
    static constexpr qsizetype MaxTargetBytes = 4 * 1024;
    static constexpr qsizetype MaxBodyBytes = 64 * 1024;
    // A connection that sends nothing for this long while no answer is due
    // is closed.
    static constexpr int IdleMs = 60000;
    // A request must have come whole this long after its first byte: one
    // trickled in byte by byte keeps no socket, however often a byte comes.
    // A phone's request comes in a packet or a few.
    static constexpr int RequestDeadlineMs = 10000;

    explicit HttpConnection(QTcpSocket *socket, QObject *parent = nullptr);

    void respond(const HttpResponse &response);
    QString peer() const;
    // No answer is due: the connection waits for a request, or has part of one.
    bool awaitsRequest() const { return !m_answering; }
    // Closes at once, answering nothing.
    void drop();

signals:
    void requestReceived(HttpConnection *connection, const HttpRequest &request);
    // A request refused here, before it was read whole (its method and
    // target as far as they came): status and reason.
    void requestRefused(const HttpRequest &request, int status, const QString &reason);

private:
    void readRequests();
    // Refuses what cannot be read and closes: the rest of it is not read.
    void refuse(int status, const QString &reason);

    QTcpSocket *m_socket;
    QTimer *m_idle;
    QTimer *m_requestDeadline;
    QByteArray m_buffer;
    bool m_answering = false;
    bool m_keepAlive = true;
    // The request answered is a HEAD: its answer goes without its body.
    bool m_headOnly = false;
};
