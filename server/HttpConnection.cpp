#include "server/HttpConnection.h"

#include <QTcpSocket>
#include <QTimer>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// The headers the server decides by: the host and origin the API's checks
// compare, the seat's cookie, what the body is, whether to keep the
// connection.
const QList<QByteArray> DecidingHeaders{"host", "origin", "sec-fetch-site", "cookie", "content-type", "connection"};

// Every line of a head ends in CR LF. A bare LF or CR is a line's end to some
// programs and not to others, and so could hide one request in another. A CR
// last in what came so far waits for its LF.
bool linesEndInCrLf(QByteArrayView head)
{
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r'))
            return false;
        if (head[i] == '\r' && i + 1 < head.size() && head[i + 1] != '\n')
            return false;
    }
    return true;
}

// A method or a header's name: letters, digits and the marks HTTP allows,
// so never a space, a colon or a control character.
bool isToken(QByteArrayView text)
{
    constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
              || marks.find(c) != std::string_view::npos))
            return false;
    }
    return true;
}

// A control character (a tab aside, which a header's value may hold).
bool hasControl(QByteArrayView text, bool tabAllowed)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(tabAllowed && c == '\t')) || byte == 0x7f)
            return true;
    }
    return false;
}

}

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
    m_socket->write(m_headOnly ? response.head(m_keepAlive) : response.serialized(m_keepAlive));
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
    const qsizetype lineEnd = m_buffer.indexOf('\n');
    const QList<QByteArray> requestLine = m_buffer.left(lineEnd).split('\r').first().split(' ');
    started.method = requestLine.value(0).left(16);
    started.target = requestLine.value(1).left(200);
    m_headOnly = started.method == "HEAD";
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
    // Refused as soon as it comes: a head of such lines would never end.
    if (!linesEndInCrLf(QByteArrayView(m_buffer).first(headEnd < 0 ? m_buffer.size() : headEnd)))
        return refuse(400, u"リクエストの行の終わりが CR LF ではありません。"_s);
    if (headEnd < 0) {
        if (m_buffer.size() > MaxHeadBytes)
            refuse(431, u"リクエストヘッダーが長すぎます。"_s);
        return;
    }
    if (headEnd > MaxHeadBytes)
        return refuse(431, u"リクエストヘッダーが長すぎます。"_s);

    // Every line but the last ends in the CR of its CR LF (no CR is
    // anywhere else): cut off.
    QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Exactly "METHOD TARGET VERSION", one space apart.
    const QList<QByteArray> requestLine = lines.first().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()
        || hasControl(requestLine[1], false))
        return refuse(400, u"リクエストの形が正しくありません。"_s);
    if (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0")
        return refuse(400, u"HTTP のバージョンが HTTP/1.1 でも HTTP/1.0 でもありません。"_s);
    if (requestLine[1].size() > MaxTargetBytes)
        return refuse(414, u"アドレス（URL）が長すぎます。"_s);

    HttpRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    request.peer = peer();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // "Name: value": no space before the colon, no line folded onto the
        // one before (it starts with a space), which programs read apart.
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return refuse(400, u"リクエストヘッダーの形が正しくありません。"_s);
        if (hasControl(QByteArrayView(line).sliced(colon + 1), true))
            return refuse(400, u"リクエストヘッダーに制御文字があります。"_s);
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Two lengths would let the body end where one program reads it and
        // the next request start where another does.
        if (name == "content-length" && request.headers.contains(name) && request.headers.value(name) != value)
            return refuse(400, u"本文の長さ（Content-Length）が二つあって、食い違っています。"_s);
        // What the server's checks read comes once: of two, a check would
        // read one and a program behind it the other.
        if (DecidingHeaders.contains(name) && request.headers.contains(name) && request.headers.value(name) != value)
            return refuse(400, u"リクエストヘッダー %1 が二つあって、食い違っています。"_s.arg(QString::fromLatin1(line.left(colon))));
        request.headers.insert(name, value);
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
    m_headOnly = request.method == "HEAD";
    m_answering = true;
    // The answer may wait (a long poll): the wait is the server's.
    m_requestDeadline->stop();
    emit requestReceived(this, request);
}
