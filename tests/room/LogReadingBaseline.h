#pragma once

#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "room/Room.h"

#include <QStringList>

#include <benchmark/benchmark.h>

// The baseline of the room's benchmarks: every PC's activity log read, split
// into lines and converted, and nothing else done with it.
inline void readSplitConvertLogs(const Room &room, const QStringList &computerNames)
{
    for (const QString &name : computerNames)
        benchmark::DoNotOptimize(Cp932::toUnicode(TextFile::readLinesUnder(room.dataDir(), DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, name)).join('\n')).split(u'\n'));
}
