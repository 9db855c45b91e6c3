#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The mark of the room's lesson: a small file in the data folder
// (DataFolder::lessonMark) that a new lesson replaces once the last lesson is
// archived and its files emptied. A running phone that finds another mark
// than the one it started with knows that a new lesson began.
namespace LessonMark {

// The mark of a lesson that began at startedAt (as DateTimeText writes it),
// the last one archived in archive: two lines in code page 932. No two
// lessons share an archive, so no two share a mark.
QByteArray of(const QString &startedAt, const QString &archive);

// Replaces the room's mark in one step (TextFile::replace): a phone reads the
// old mark or the new one, never part of one. Throws AppError naming the file.
void write(const QString &dataDir, const QByteArray &mark);

// The room's mark as it stands; nothing when it cannot be read, as in a room
// that never had a new lesson or on a share that is away.
std::optional<QByteArray> read(const QString &dataDir);

}
