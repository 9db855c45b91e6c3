#pragma once

#include <QString>

// Where things lie in the classroom data folder, the one folder that the PCs
// of a room share.
namespace DataFolder {

// The data folder under a working directory, with its closing separator. The
// directory is used as it is: a root directory gives two separators in a row.
QString dataDirOf(const QString &workingDirectory);

// The file that one PC owns in a per-PC folder ("log", "mail_box", "mail_log").
QString perPcFile(const QString &dataDir, const QString &folder, const QString &computerName);

}
