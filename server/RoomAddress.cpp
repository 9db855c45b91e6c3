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
    return url.scheme() == site.scheme() && url.host() == site.host() && url.port() == site.port()
           && url.userInfo().isEmpty();
}

}

QString RoomAddress::roomPrefix(const QString &seatName)
{
    return u"/seat/"_s + seatName + u"/room/"_s;
}

QString RoomAddress::outsidePath(const QString &seatName)
{
    return u"/seat/"_s + seatName + u"/outside"_s;
}

QString RoomAddress::outsideAddressOf(const QByteArray &encodedQuery)
{
    return QUrlQuery(QString::fromLatin1(encodedQuery)).queryItemValue(OutsideField, QUrl::FullyDecoded);
}

QString RoomAddress::forBrowser(const QUrl &sessionUrl, const QString &dataDir, const QString &seatName)
{
    QString address;
    if (sessionUrl.isLocalFile()) {
        const QString relative = QDir(dataDir).relativeFilePath(sessionUrl.toLocalFile());
        address = roomPrefix(seatName) + QString::fromLatin1(QUrl::toPercentEncoding(relative, "/"));
    } else if (onRoomSite(sessionUrl)) {
        address = roomPrefix(seatName) + sessionUrl.path(QUrl::FullyEncoded).mid(1);
    } else {
        return outsidePath(seatName) + u'?' + OutsideField + u'='
               + QString::fromLatin1(QUrl::toPercentEncoding(sessionUrl.toString()));
    }
    if (sessionUrl.hasQuery())
        address += u'?' + sessionUrl.query(QUrl::FullyEncoded);
    return address;
}

QString RoomAddress::forSession(const QString &browserUrl, const QString &dataDir, const QString &seatName)
{
    const QUrl url(browserUrl);
    const QString path = url.path(QUrl::FullyEncoded);
    if (path == outsidePath(seatName))
        return outsideAddressOf(url.query(QUrl::FullyEncoded).toLatin1());
    const QString prefix = roomPrefix(seatName);
    if (!path.startsWith(prefix))
        return browserUrl;
    const QString relative = QUrl::fromPercentEncoding(path.sliced(prefix.size()).toLatin1());
    QUrl file = QUrl::fromLocalFile(dataDir + relative);
    if (url.hasQuery())
        file.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return file.toString();
}

QString RoomAddress::forPupil(const QString &sessionAddress, const QString &dataDir)
{
    if (!QDir::isAbsolutePath(sessionAddress))
        return sessionAddress;
    const QString relative = QDir(dataDir).relativeFilePath(QDir::cleanPath(sessionAddress));
    if (relative.startsWith(u"../"_s) || relative == u".."_s || QDir::isAbsolutePath(relative))
        return sessionAddress;
    return VirtualSitePrefix + relative;
}
