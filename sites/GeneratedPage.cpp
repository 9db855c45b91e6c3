#include "sites/GeneratedPage.h"

QString generatedPagePath(const RoomPc &pc, const QString &folder, const QString &file)
{
    return pc.dataDir + folder + pc.computerName + file;
}
