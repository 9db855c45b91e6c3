#pragma once

#include "room/PcOverview.h"

#include <QList>
#include <QStringList>

// One look at a room: every file read under a shared lock for the time of
// its read. A file that cannot be read is a problem named by its text, and
// the rest is still shown.
struct RoomReading
{
    QList<PcOverview> pcs;  // by computer name
    QStringList problems;
};
