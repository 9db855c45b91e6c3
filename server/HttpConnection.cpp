#include "server/HttpConnection.h"

#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

HttpConnection::HttpConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket), m_idle(new QTimer(this)), m_requestDeadline(new QTimer(this))
{
    socket->setParent(this);
    // The socket takes no more from the system than a head at a time: what
    // is pushed beyond waits there, not in the server's memory.
    socket->setReadBufferSize(MaxHeadBytes);
    m_idle->setSingleShot(true);
    m_idle->start(IdleMs);
    connect(m_idle, &QTimer::timeout, this, &HttpConnection::drop);
    m_requestDeadline->setSingleShot(true);
    connect(m_requestDeadline, &QTimer::timeout, this, [this] {
        refuse(408, u"リクエストが最初のバイトから %1 秒のうちに届ききりませんでした。"_s.arg(RequestDeadlineMs / 1000));
    });
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    // A request that came while the answer was being sent is read once it is sent.
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_keepAlive && !m_buffer.isEmpty())
            readRequests();
    });
}

void HttpConnection::drop()
{
    m_socket->abort();
    deleteLater();
}

QString HttpConnection::peer() const
{
    return m_socket->peerAddress().toString();
}

void HttpConnection::respond(const HttpResponse &response)
{
    if (!m_answering)
        return;
    m_answering = false;
    // A refused request is answered before it came whole: its time is up.
    m_requestDeadline->stop();
    m_idle->start(IdleMs);
    m_socket->write(response.serialized(m_keepAlive));
    if (!m_keepAlive) {
        m_socket->disconnectFromHost();
        return;
    }
    // A request that came meanwhile is read once this answer is sent.
    if (!m_buffer.isEmpty())
        readRequests();
}

void HttpConnection::refuse(int status, const QString &reason)
{
    HttpRequest started;
    started.peer = peer();
    const QList<QByteArray> requestLine = m_buffer.left(m_buffer.indexOf("\r\n")).split(' ');
    started.method = requestLine.value(0).left(16);
    started.target = requestLine.value(1).left(200);
    emit requestRefused(started, status, reason);
    m_answering = true;
    m_keepAlive = false;
    m_buffer.clear();
    disconnect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    // What the pupil can do: a text too long to send is made shorter; the
    // rest no browser asks of itself.
    const bool tooLong = status == 413 || status == 414;
    respond(HttpResponse::page(status, tooLong ? u"送れませんでした"_s : u"このページは開けません"_s,
                               tooLong ? u"入力した文字が長すぎます。短くして、もう一度やってみてください。"_s
                                       : u"もう一度やってみて、だめなら先生に知らせてください。"_s,
                               reason));
}

void HttpConnection::readRequests()
{
    m_buffer += m_socket->readAll();
    // While an answer is due or still being sent, what comes is the next
    // request: one request's bytes are kept, and more closes the connection.
    if (m_answering || m_socket->bytesToWrite() > 0) {
        if (m_buffer.size() > MaxHeadBytes + MaxBodyBytes)
            refuse(431, u"答えを待つあいだに、リクエスト一つの上限（%1 バイト）を超えるバイトが送られました。"_s.arg(
                            MaxHeadBytes + MaxBodyBytes));
        return;
    }
    if (m_buffer.isEmpty())
        return;
    // The request's time runs from its first byte on; no byte re-arms it.
    if (!m_requestDeadline->isActive()) {
        m_idle->stop();
        m_requestDeadline->start(RequestDeadlineMs);
    }
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (m_buffer.size() > MaxHeadBytes)
            refuse(431, u"リクエストヘッダーが長すぎます。"_s);
        return;
    }
    if (headEnd > MaxHeadBytes)
        return refuse(431, u"リクエストヘッダーが長すぎます。"_s);

    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return refuse(400, u"リクエストの形が正しくありません。"_s);
    if (requestLine[1].size() > MaxTargetBytes)
        return refuse(414, u"アドレス（URL）が長すぎます。"_s);

    HttpRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.peer = peer();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return refuse(400, u"リクエストヘッダーの形が正しくありません。"_s);
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A body of unknown length could be of any length: only a counted one is read.
    if (request.headers.contains("transfer-encoding"))
        return refuse(411, u"長さ（Content-Length）のわからない本文は受け付けません。"_s);
    qsizetype bodyBytes = 0;
    if (request.headers.contains("content-length")) {
        bool number = false;
        bodyBytes = request.header("content-length").toLongLong(&number);
        if (!number || bodyBytes < 0)
            return refuse(400, u"本文の長さ（Content-Length）が正しくありません。"_s);
        if (bodyBytes > MaxBodyBytes)
            return refuse(413, u"送られた内容が大きすぎます。"_s);
    }
    const qsizetype bodyStart = headEnd + 4;
    if (m_buffer.size() < bodyStart + bodyBytes)
        return;
    request.body = m_buffer.mid(bodyStart, bodyBytes);
    m_buffer.remove(0, bodyStart + bodyBytes);
    m_keepAlive = request.header("connection").toLower() != "close" && requestLine[2] == "HTTP/1.1";
    m_answering = true;
    // The answer may wait (a long poll): the wait is the server's.
    m_requestDeadline->stop();
    emit requestReceived(this, request);
}
