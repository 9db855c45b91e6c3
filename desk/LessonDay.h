#pragma once

#include "room/PcOverview.h"
#include "room/Room.h"

#include <QDate>
#include <QList>
#include <QString>

// The day a lesson is known by, which names the files exported from it.
namespace LessonDay {

// The day of the earliest record of the PCs; invalid when none has one.
QDate firstRecordDay(const QList<PcOverview> &pcs);

// The day in an archive's folder name (LessonArchive::archiveName); invalid
// when the name holds none.
QDate archiveDay(const QString &archiveFolder);

// An archived lesson's day is its archive's; a room's is that of its first
// record, else today. An archive renamed by hand falls back as a room does.
QDate lessonDay(const Room &room, const QList<PcOverview> &pcs, const QDate &today);

// The suggested name of an export: stem, "_", the day as yyyy-MM-dd, suffix.
QString exportName(const QString &stem, const QDate &day, const QString &suffix);

}
