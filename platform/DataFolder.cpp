#include "platform/DataFolder.h"

namespace DataFolder {

QString dataDirOf(const QString &workingDirectory)
{
    return workingDirectory + QStringLiteral("/data/");
}

QString perPcFile(const QString &dataDir, const QString &folder, const QString &computerName)
{
    return dataDir + folder + QStringLiteral("/log_") + computerName + QStringLiteral(".dat");
}

}
