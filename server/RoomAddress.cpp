/*
 * Translates page addresses between the browser's form and the session's file URL. Both directions
 * share roomPrefix(), and both pass an address that is not theirs through unchanged. Queries stay
 * percent-encoded on the way, so bytes of the page's code page, such as %82%A0, are not reread as
 * UTF-8.
 */
#include "server/RoomAddress.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString RoomAddress::roomPrefix(const QString &seatName)
{
    return u"/seat/"_s + seatName + u"/room/"_s;
}

QString RoomAddress::forBrowser(const QUrl &sessionUrl, const QString &dataDir, const QString &seatName)
{
    if (!sessionUrl.isLocalFile())
        return sessionUrl.toString();
    const QString relative = QDir(dataDir).relativeFilePath(sessionUrl.toLocalFile());
    // Slashes stay as they are and the rest is encoded as UTF-8: "a b.html" becomes "a%20b.html".
    QString address = roomPrefix(seatName) + QString::fromLatin1(QUrl::toPercentEncoding(relative, "/"));
    if (sessionUrl.hasQuery())
        address += u'?' + sessionUrl.query(QUrl::FullyEncoded);
    return address;
}

QString RoomAddress::forSession(const QString &browserUrl, const QString &dataDir, const QString &seatName)
{
    const QUrl url(browserUrl);
    const QString prefix = roomPrefix(seatName);
    if (!url.path(QUrl::FullyEncoded).startsWith(prefix))
        return browserUrl;
    const QString relative = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).sliced(prefix.size()).toLatin1());
    // The two are joined without a separator, so dataDir must end in '/'.
    QUrl file = QUrl::fromLocalFile(dataDir + relative);
    if (url.hasQuery())
        file.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return file.toString();
}
