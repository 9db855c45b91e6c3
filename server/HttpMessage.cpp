/*
 * Splits a request's target at its query, builds the usual kinds of answer and turns an answer
 * into bytes for the wire. page, json and redirect each fill a response and mark it as not to be
 * stored, and jsonError goes through json. serialized is head followed by the body, and head
 * measures the body as it stands, so the body must be final before either is called.
 */
#include "server/HttpMessage.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QByteArray HttpRequest::path() const
{
    // The first '?' divides, here and in query(): "/a?x=1?y" has the path "/a" and the query
    // "x=1?y".
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray HttpRequest::query() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

HttpResponse &HttpResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    // Appended without looking for the same name, so a second call with it sends the header twice.
    headers.append({name, value});
    return *this;
}

// Title and text go in with one arg call, so a "%2" inside the title stays as typed. The detail
// has a format string of its own for the same reason: text already placed is not searched for
// markers again.
HttpResponse HttpResponse::page(int status, const QString &title, const QString &text, const QString &detail)
{
    // Small enough for the phone's screen, where the room's refusals show.
    QString html = u"<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\">"
                   "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                   "<title>%1</title>\n<style>body { margin: 12px; font-family: sans-serif; line-height: 1.6; }"
                   " h1 { font-size: 1.25em; } .detail { font-size: small; color: #555; overflow-wrap: anywhere; }"
                   "</style></head>\n<body><h1>%1</h1>\n<p>%2</p>\n"_s.arg(title.toHtmlEscaped(), text.toHtmlEscaped());
    if (!detail.isEmpty())
        html += u"<p class=\"detail\">HTTP %1: %2</p>\n"_s.arg(QString::number(status), detail.toHtmlEscaped());
    html += u"</body></html>\n"_s;
    HttpResponse response{status, "text/html; charset=UTF-8", html.toUtf8(), {}};
    return response.notStored();
}

HttpResponse HttpResponse::json(int status, const QByteArray &json)
{
    HttpResponse response{status, "application/json; charset=UTF-8", json, {}};
    return response.notStored();
}

HttpResponse HttpResponse::jsonError(int status, const QString &text)
{
    return json(status, QJsonDocument(QJsonObject{{u"error"_s, text}}).toJson(QJsonDocument::Compact));
}

// 303 makes the browser fetch the location with GET, so reloading the result does not send a form
// again. Without a type and a body, Content-Type is left out and Content-Length is 0.
HttpResponse HttpResponse::redirect(const QByteArray &location)
{
    HttpResponse response{303, {}, {}, {}};
    response.withHeader("Location", location);
    return response.notStored();
}

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    }
    return "Status";
}

}

QByteArray HttpResponse::serialized(bool keepAlive) const
{
    return head(keepAlive) + body;
}

QByteArray HttpResponse::head(bool keepAlive) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // Bytes, not characters: three kana in UTF-8 count as 9. On a kept connection the browser
    // finds the end of the answer by this number.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "X-Content-Type-Options: nosniff\r\n";
    // The room's pages are shown in the phone page's own frame, nowhere else.
    out += "Content-Security-Policy: frame-ancestors 'self'\r\n";
    out += "Referrer-Policy: same-origin\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    return out;
}

QString peerAddress(const QString &socketPeer)
{
    const QHostAddress address(socketPeer);
    if (address.isLoopback())
        return u"127.0.0.1"_s;
    bool ipv4 = false;
    const quint32 v4 = address.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(v4).toString() : socketPeer;
}
