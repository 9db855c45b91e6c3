#pragma once

#include "room/Room.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// A new lesson: the room's lesson files kept in an archive folder laid out as
// a room, then emptied where they are, so that running phones go on with
// their own files.
namespace LessonArchive {

// Where archives go unless the teacher chooses: "archive" beside the data folder.
QString defaultArchiveFolder(const Room &room);

// The archive's own folder name for a lesson ended at now: yyyy-MM-dd_HHmmss.
QString archiveName(const QDateTime &now);

// The lesson's files, relative to the data folder: the activity logs, the
// sent-mail logs, the mailboxes, the board and the generated pages.
QStringList lessonFiles(const Room &room);

// Archives every lesson file into archiveFolder/archiveName(now)/data/... and
// empties it in place, each under its exclusive lock: a line appended at that
// moment is in the archive or in the emptied file. Returns the new archive's
// folder. AppError for an archived room, an archive folder inside the data
// folder, or an archive that already exists; a file that fails stops the
// work there, that file untouched.
QString startNewLesson(const Room &room, const QString &archiveFolder, const QDateTime &now);

}
