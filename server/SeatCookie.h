#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The cookie that keeps a seat open in a browser once its address (with the
// token) has been visited: the token, so that it leaves the address bar, and
// the device's own mark, so that a second device that opens the seat is
// told apart from the first.
struct SeatCookie
{
    QString token;
    QString device;

    friend bool operator==(const SeatCookie &, const SeatCookie &) = default;
};

// The cookie's name for a seat: each seat has its own, sent only under its path.
QByteArray seatCookieName(const QString &seatName);

// The Set-Cookie value: the page's script never reads it (HttpOnly), no other
// site's page sends it (SameSite=Strict), only the seat's paths get it.
QByteArray setSeatCookie(const QString &seatName, const SeatCookie &cookie);

// The value of the first cookie of that name in a request's Cookie header.
std::optional<QByteArray> cookieValueOf(const QByteArray &cookieHeader, const QByteArray &name);

// The seat's cookie in a request's Cookie header; nothing when it is missing
// or not of the seat's form.
std::optional<SeatCookie> seatCookieOf(const QByteArray &cookieHeader, const QString &seatName);

// Equal texts, compared in a time that does not tell how much of them matched.
bool sameSecret(const QString &a, const QString &b);
