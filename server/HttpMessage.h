#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One request as it came over the wire: the target as sent, undecoded, so
// that the rules of the room's paths see exactly what the browser asked for.
struct HttpRequest
{
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    QString peer;                          // the browser's address

    QByteArray header(const QByteArray &lowerCaseName) const { return headers.value(lowerCaseName); }
    // The target up to its query.
    QByteArray path() const;
    // The target after its '?', empty when it has none.
    QByteArray query() const;
};

// One answer. Every answer says what it is and forbids guessing it
// (X-Content-Type-Options), whoever builds it.
struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    HttpResponse &withHeader(const QByteArray &name, const QByteArray &value);
    // What the browser must not keep: what a pupil typed, a seat's state.
    HttpResponse &notStored() { return withHeader("Cache-Control", "no-store"); }

    // A page of the server's own, in UTF-8: a heading and a text for the
    // pupil and, when there is one, the detail in small type below for the
    // teacher, with the status.
    static HttpResponse page(int status, const QString &title, const QString &text, const QString &detail = {});
    // JSON in UTF-8, never stored.
    static HttpResponse json(int status, const QByteArray &json);
    // {"error": text}, as every API answer tells a failure.
    static HttpResponse jsonError(int status, const QString &text);
    static HttpResponse redirect(const QByteArray &location);

    // The whole answer as written on the connection.
    QByteArray serialized(bool keepAlive) const;
    // The status line and headers alone, as an answer to HEAD is written:
    // they name the length of the body that is not sent.
    QByteArray head(bool keepAlive) const;
};

// A browser's address as the room's files name a PC: IPv4 in dotted form
// wherever it has one (a dual-stack socket reports ::ffff:a.b.c.d).
QString peerAddress(const QString &socketPeer);
