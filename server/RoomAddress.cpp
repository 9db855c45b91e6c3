/*
 * Translates page addresses between a seat's browser and its session, keeping no state. forBrowser
 * and forSession share roomPrefix and outsidePath, so a path or encoding changed in one must
 * change in the other. They are not exact opposites: a page given by its site address comes back
 * from forSession as a file address.
 */
#include "server/RoomAddress.h"

#include "mail/MailLink.h"

#include <QDir>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString OutsideField = u"address"_s;

// A page of the room's own site as a mail names it: http://tavoro/<page>.
bool onRoomSite(const QUrl &url)
{
    const QUrl site(VirtualSitePrefix);
    // Another scheme, host or port, or a user name in front of the host, makes the address an
    // outside one.
    return url.scheme() == site.scheme() && url.host() == site.host() && url.port() == site.port()
           && url.userInfo().isEmpty();
}

}

QString RoomAddress::roomPrefix(const SeatScreenPath &seat)
{
    return u"/seat/"_s + seat.seatName + u"/room/"_s + seat.screenKey + u'/';
}

QByteArray RoomAddress::loggedPath(const QByteArray &path)
{
    // /seat/<name>/room/<key>/...
    const QList<QByteArray> parts = path.split('/');
    // /seat/PC01/room/k/a.html splits into "", seat, PC01, room, k, a.html: the key is part 4, so
    // five parts must exist.
    if (parts.size() < 5 || !parts[0].isEmpty() || parts[1] != "seat" || parts[3] != "room")
        return path;
    QList<QByteArray> logged = parts;
    logged[4] = "*";
    return logged.join('/');
}

QString RoomAddress::outsidePath(const QString &seatName)
{
    return u"/seat/"_s + seatName + u"/outside"_s;
}

QString RoomAddress::outsideAddressOf(const QByteArray &encodedQuery)
{
    return QUrlQuery(QString::fromLatin1(encodedQuery)).queryItemValue(OutsideField, QUrl::FullyDecoded);
}

QString RoomAddress::forBrowser(const QUrl &sessionUrl, const QString &dataDir, const SeatScreenPath &seat)
{
    QString address;
    if (sessionUrl.isLocalFile()) {
        const QString relative = QDir(dataDir).relativeFilePath(sessionUrl.toLocalFile());
        address = roomPrefix(seat) + QString::fromLatin1(QUrl::toPercentEncoding(relative, "/"));
    } else if (onRoomSite(sessionUrl)) {
        address = roomPrefix(seat) + sessionUrl.path(QUrl::FullyEncoded).mid(1);
    } else {
        // '&' and '=' are encoded too, so an outside address with its own query stays one field
        // value.
        return outsidePath(seat.seatName) + u'?' + OutsideField + u'='
               + QString::fromLatin1(QUrl::toPercentEncoding(sessionUrl.toString()));
    }
    if (sessionUrl.hasQuery())
        address += u'?' + sessionUrl.query(QUrl::FullyEncoded);
    return address;
}

QString RoomAddress::forSession(const QString &browserUrl, const QString &dataDir, const SeatScreenPath &seat)
{
    const QUrl url(browserUrl);
    const QString path = url.path(QUrl::FullyEncoded);
    if (path == outsidePath(seat.seatName))
        return outsideAddressOf(url.query(QUrl::FullyEncoded).toLatin1());
    const QString prefix = roomPrefix(seat);
    if (!path.startsWith(prefix))
        return browserUrl;
    const QString relative = QUrl::fromPercentEncoding(path.sliced(prefix.size()).toLatin1());
    // dataDir is joined as it stands, so it must end in '/'. fromLocalFile takes a '?' as part of
    // the file name, so the query is set separately.
    QUrl file = QUrl::fromLocalFile(dataDir + relative);
    if (url.hasQuery())
        file.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return file.toString();
}

QString RoomAddress::forPupil(const QString &sessionAddress, const QString &dataDir)
{
    if (!QDir::isAbsolutePath(sessionAddress))
        return sessionAddress;
    // Cleaned first, so that data/a/../../x shows as outside.
    const QString relative = QDir(dataDir).relativeFilePath(QDir::cleanPath(sessionAddress));
    if (relative.startsWith(u"../"_s) || relative == u".."_s || QDir::isAbsolutePath(relative))
        return sessionAddress;
    return VirtualSitePrefix + relative;
}
