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

// Why the account that runs this may not start a new lesson of the room with
// its archive in archiveFolder, a sentence for each folder, naming the
// account, the folder and the reason; empty when it may. The room's own
// archive folder is the teachers' (the admin lets no one else write it), so
// it must take a new folder whichever folder is chosen, and so must the
// chosen one. A folder still missing must be one this account can make.
// Each is tried by making a folder there and removing it again.
QStringList rightsProblems(const Room &room, const QString &archiveFolder);

// The archive's own folder name for a lesson ended at now: yyyy-MM-dd_HHmmss.
QString archiveName(const QDateTime &now);

// A lesson kept in an archive folder, as the teacher picks it from a list.
struct ArchivedLesson
{
    QString folder;          // the archive's own folder, to be opened as a room
    QDateTime endedAt;       // read from its name; invalid when named otherwise
    int pcCount = 0;         // the PCs it knows (Room::computerNames)
    qint64 logRecords = 0;   // the records of all its activity logs
    QString problem;         // what could not be read; empty when all could
};

// The lessons of archiveFolder: each folder in it marked by
// Room::archiveMarkName(), newest first (those named otherwise last, by
// name). A folder without the mark is no lesson and is left out; a marked one
// that cannot be read whole is listed with its problem and what could be
// read. None when archiveFolder is missing.
QList<ArchivedLesson> archivedLessons(const QString &archiveFolder);

// The lesson's files, relative to the data folder: the activity logs, the
// sent-mail logs, the mailboxes, the board and the generated pages (the
// sites' and those the lesson folder's record pages made); whatever is named
// so but a folder (a link or a named pipe too).
QStringList lessonFiles(const Room &room);

// Archives every lesson file into archiveFolder/archiveName(now)/data/... and
// empties it in place, each under its exclusive lock: a line appended at that
// moment is in the archive or in the emptied file. Returns the new archive's
// folder. Once every file is archived and emptied, the room's lesson mark
// (LessonMark) is replaced, so that the running phones start afresh.
// Nothing outside the room is touched: the files are opened by
// openFileUnder, so that no link in the data folder is followed and only
// regular files are taken.
// AppError, with the room as it was and nothing made, for an archived room,
// an archive folder inside the data folder, an account that rightsProblems
// refuses (each reason told), a lesson file that cannot be
// taken (each one named), or an archive of that name already there: the
// archive's own folder is made by this call alone, so that a second new
// lesson of the same second is refused. A file that fails after the archive
// was made is named in the AppError and stays as it was; the other files are
// still taken, and the archive is kept once it holds a line of the lesson.
// A mark that cannot be written is told in an AppError after the lesson was
// archived and emptied.
QString startNewLesson(const Room &room, const QString &archiveFolder, const QDateTime &now);

}
