/*
 * Builds the path and the bytes of a PC's generated page; both overloads use the same line end, so
 * a page filled while encoding matches one filled beforehand.
 */
#include "sites/GeneratedPage.h"

#include "platform/Cp932.h"
#include "sites/PageTemplate.h"

QString generatedPagePath(const RoomPc &pc, DataFolder::SiteFolder folder)
{
    return pc.dataDir + DataFolder::generatedPage(folder, pc.computerName);
}

namespace {

constexpr QByteArrayView LineEnd = "\r\n";

}

QByteArray generatedPageBytes(const QString &html)
{
    return Cp932::fromUnicode(html, LineEnd, Cp932::Lacking::CharacterReference);
}

QByteArray generatedPageBytes(const QString &html, const QString &placeholder, const QString &text)
{
    return PageTemplate::fillToCp932(html, placeholder, text, LineEnd);
}
