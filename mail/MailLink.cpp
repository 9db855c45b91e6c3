#include "mail/MailLink.h"

#include "platform/Cp932.h"

namespace MailLink {

namespace {
bool inLink(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    // From '-' to '~': a space, '#', '%', '&' or a byte from 0x80 up ends the link.
    return value >= 0x2D && value <= 0x7E;
}
}

std::optional<QString> find(const QString &body)
{
    const QByteArray bytes = Cp932::fromUnicode(body);
    const qsizetype start = Cp932::indexOf(bytes, QByteArrayLiteral("http://"));
    if (start < 0)
        return std::nullopt;
    qsizetype end = start;
    while (end < bytes.size() && inLink(bytes.at(end)))
        ++end;
    return QString::fromLatin1(bytes.sliced(start, end - start));
}

QString toLocal(const QString &link, const QString &dataDir, QChar separator)
{
    QString local = link;
    local.replace(VirtualSitePrefix, dataDir);
    // Done last, so slashes that came in with dataDir are turned too.
    if (separator == u'\\')
        local.replace(u'/', u'\\');
    return local;
}

}
