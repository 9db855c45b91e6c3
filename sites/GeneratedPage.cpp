#include "sites/GeneratedPage.h"

#include "platform/Cp932.h"

QString generatedPagePath(const RoomPc &pc, const QString &folder, const QString &file)
{
    return pc.dataDir + folder + pc.computerName + file;
}

QByteArray generatedPageBytes(const GeneratedPage &page)
{
    return Cp932::fromUnicode(page.html, "\r\n");
}
