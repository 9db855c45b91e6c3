#pragma once

#include <QString>

// This PC as the room knows it: the data folder that the PCs of the room
// share, and the name and address its files and log lines carry.
struct RoomPc
{
    QString dataDir;       // with its closing separator
    QString computerName;  // names this PC's files in the data folder
    QString localIp;       // IPv4, dotted decimal
};
