/*
 * Writes a seat's cookie as token, dot, device mark, and reads the same form back from a request.
 * Writer and reader share seatCookieName, so they must agree on name and separator. Nothing is
 * kept between calls.
 */
#include "server/SeatCookie.h"

#include <QList>

QByteArray seatCookieName(const QString &seatName)
{
    return "tavoro_" + seatName.toLatin1();
}

QByteArray setSeatCookie(const QString &seatName, const SeatCookie &cookie)
{
    return seatCookieName(seatName) + '=' + cookie.token.toLatin1() + '.' + cookie.device.toLatin1()
        + "; Path=/seat/" + seatName.toLatin1() + "/; HttpOnly; SameSite=Strict";
}

std::optional<QByteArray> cookieValueOf(const QByteArray &cookieHeader, const QByteArray &name)
{
    for (const QByteArray &pair : cookieHeader.split(';')) {
        const QByteArray trimmed = pair.trimmed();
        // The '=' belongs to the match: looking for "tavoro_1" must not stop at "tavoro_12=...".
        if (trimmed.startsWith(name + '='))
            return trimmed.sliced(name.size() + 1);
    }
    return std::nullopt;
}

std::optional<SeatCookie> seatCookieOf(const QByteArray &cookieHeader, const QString &seatName)
{
    const std::optional<QByteArray> value = cookieValueOf(cookieHeader, seatCookieName(seatName));
    if (!value)
        return std::nullopt;
    // Tokens and marks are base64url: neither holds a dot.
    const QList<QByteArray> parts = value->split('.');
    // Exactly two filled parts pass: "a.b" does, while "a", "a." and "a.b.c" count as no cookie.
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return std::nullopt;
    return SeatCookie{QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1])};
}

bool sameSecret(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    // Each differing bit stays set to the end, so the loop runs its full length wherever the texts
    // differ.
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= a[i].unicode() ^ b[i].unicode();
    return difference == 0;
}
