#include "room/LessonArchive.h"

#include "platform/ActivityLogLine.h"
#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/FileErrorReason.h"
#include "platform/LessonMark.h"
#include "platform/Failures.h"
#include "platform/OpenFileUnder.h"
#include "platform/TextFile.h"
#include "room/LogTail.h"
#include "room/ScenarioSends.h"
#include "room/TeacherFailure.h"
#include "sites/LessonPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What every refusal says first: nothing was kept, emptied or made.
const QString NotStarted = u"新しい授業を始められませんでした（教室のファイルは何も変わっていません）"_s;
const QString FixTheFiles = u"ファイルを直すか取り除いてから、もう一度始めてください"_s;
const QString CheckTheArchive = u"保存先のフォルダーを確かめてから、もう一度始めてください"_s;

// The folders that the lesson's files lie in: every per-PC folder and every
// site folder with generated pages.
QStringList lessonFolders()
{
    QStringList folders;
    for (const DataFolder::PerPcFolder folder : DataFolder::PerPcFolders)
        folders.append(DataFolder::folderName(folder));
    for (const DataFolder::SiteFolder folder : DataFolder::SiteFolders)
        folders.append(DataFolder::folderName(folder));
    return folders;
}

// Whatever is there but a folder: a link or a named pipe named like a lesson
// file is no file to pass over, and taking it is refused.
bool mayHoldLines(const QFileInfo &entry)
{
    return entry.isSymLink() || !entry.isDir();
}

// The names in a lesson folder that match and may hold lines.
QStringList entriesIn(const QString &folder, const QStringList &nameFilters = {})
{
    QStringList names;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(nameFilters, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (mayHoldLines(entry))
            names.append(entry.fileName());
    }
    return names;
}

bool isInside(const QString &path, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // The archive folder may not exist yet: its nearest existing parent decides.
    QFileInfo existing(path);
    while (!existing.exists() && existing.absolutePath() != existing.absoluteFilePath())
        existing = QFileInfo(existing.absolutePath());
    const QString canonicalPath = existing.canonicalFilePath();
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + u'/');
}

// Makes the folder and the parents it lacks, saying of the one that could
// not be made why not.
void makeFolders(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.isDir())
        return;
    if (folder.absolutePath() != folder.absoluteFilePath())
        makeFolders(folder.absolutePath());
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return;
    const int error = errno;
    if (error == EEXIST && QFileInfo(path).isDir())
        return;
    if (error == EEXIST)
        throw AppError(u"フォルダー \"%1\" を作成できません: 同じ名前のファイルがあります"_s.arg(path));
    throw AppError(u"フォルダー \"%1\" を作成できません: %2"_s.arg(path, fileErrorReason(error)));
}

// That the account that runs this cannot start a new lesson, naming it as the
// system does where it knows a name.
QString thisAccountCannotStart()
{
    const uid_t uid = ::geteuid();
    if (const passwd *account = ::getpwuid(uid))
        return u"アカウント %1 では新しい授業を始められません"_s.arg(QString::fromLocal8Bit(account->pw_name));
    return u"ユーザー番号 %1 のアカウントでは新しい授業を始められません"_s.arg(uid);
}

// Why this account cannot make a folder in folder, found by making one and
// removing it again: only that shows what a network share allows; empty when
// it can.
QString cannotMakeFolderIn(const QString &folder)
{
    QByteArray probe = QFile::encodeName(folder + u"/.new-lesson-check-XXXXXX"_s);
    if (!::mkdtemp(probe.data()))
        return fileErrorReason(errno);
    ::rmdir(probe.constData());
    return {};
}

// Why this account cannot make a lesson's folder in the archive folder, or
// the archive folder itself where it is still missing; empty when it can.
QString cannotArchiveIn(const QString &archiveFolder)
{
    const QFileInfo folder(archiveFolder);
    const QString shown = folder.absoluteFilePath();
    if (folder.exists() && !folder.isDir())
        return u"保存先 \"%1\" はフォルダーではありません"_s.arg(shown);
    if (folder.isDir()) {
        const QString reason = cannotMakeFolderIn(shown);
        return reason.isEmpty() ? reason : u"保存先のフォルダー \"%1\" に書き込めません: %2"_s.arg(shown, reason);
    }
    QFileInfo existing(folder.absolutePath());
    while (!existing.exists() && existing.absolutePath() != existing.absoluteFilePath())
        existing = QFileInfo(existing.absolutePath());
    const QString parent = existing.absoluteFilePath();
    if (!existing.isDir())
        return u"保存先のフォルダー \"%1\" を作成できません: \"%2\" はフォルダーではありません"_s.arg(shown, parent);
    const QString reason = cannotMakeFolderIn(parent);
    return reason.isEmpty() ? reason
                            : u"保存先のフォルダー \"%1\" がなく、\"%2\" に作成できません: %3"_s.arg(shown, parent, reason);
}

// Every file is opened as its taking will open it before anything is made,
// the record of the scenarios sent too when there is one: one that cannot be
// taken refuses the lesson with the room as it was.
void refuseUnlessAllCanBeTaken(const Room &room, const QStringList &files, bool scenariosSent)
{
    QList<std::exception_ptr> failures;
    const auto tryToOpen = [&failures](const QString &folder, const QString &file) {
        if (const std::exception_ptr failure = failureOf([&] { openFileUnder(folder, file, FileAccess::ReadWrite); }))
            failures.append(failure);
    };
    for (const QString &file : files)
        tryToOpen(room.dataDir(), file);
    if (scenariosSent)
        tryToOpen(room.root(), Room::sentRecordRelativePath());
    if (!failures.isEmpty())
        throw teacherFailure(NotStarted, textTogether(failures), FixTheFiles);
}

// The lesson's own archive folder, made by this call alone: a second new
// lesson of the same second finds it there and stops, so that no archive is
// ever written twice.
void makeOwnFolder(const QString &archive)
{
    failingAs(NotStarted, CheckTheArchive, [&] { makeFolders(QFileInfo(archive).absolutePath()); });
    if (::mkdir(QFile::encodeName(archive).constData(), 0777) == 0)
        return;
    if (errno == EEXIST)
        throw teacherFailure(NotStarted,
                             u"保存先 \"%1\" は既にあります。同じ時刻に別の新しい授業が始まったのかもしれません"_s.arg(archive),
                             u"少し待ってから、もう一度始めてください"_s);
    throw teacherFailure(NotStarted, u"フォルダー \"%1\" を作成できません: %2"_s.arg(archive, fileErrorReason(errno)),
                         CheckTheArchive);
}

// The archive's mark and its empty folders, laid out as a room: the lesson
// folders and those of the files to keep (a lesson page's made page lies
// deeper).
void layOut(const Room &room, const QString &archive, const QStringList &files)
{
    TextFile::rewrite(archive + u'/' + Room::archiveMarkName(),
                      QByteArrayLiteral("TavoroLAN lesson archive\r\n") + QFile::encodeName(room.root()) + "\r\n");
    for (const QString &folder : lessonFolders())
        makeFolders(archive + u"/data/"_s + folder);
    for (const QString &file : files)
        makeFolders(QFileInfo(archive + u"/data/"_s + file).absolutePath());
}

// The scenarios sent in the lesson: their record, taken as a lesson file is,
// and a copy of each one's file, so that the archived lesson's funnels read
// as they were, whatever the teacher changes later. Returns whether the
// record held a send.
bool keepScenarios(const Room &room, const QString &archive, QList<std::exception_ptr> &failures)
{
    const QString record = Room::sentRecordRelativePath();
    const QString keptRecord = archive + u'/' + record;
    QList<ScenarioSend> sends;
    const std::exception_ptr recordFailure = failureOf([&] {
        TextFile::takeContentUnder(room.root(), record, [&](const QByteArray &content) {
            makeFolders(QFileInfo(keptRecord).absolutePath());
            if (!TextFile::createIfMissing(keptRecord, content))
                throw AppError(u"ファイル \"%1\" は既にあります"_s.arg(keptRecord));
            QList<QByteArray> lines;
            for (const QByteArrayView line : TextFile::linesOf(content))
                lines.append(line.toByteArray());
            sends = ScenarioSends::read(lines);
        });
    });
    if (recordFailure) {
        failures.append(recordFailure);
        return false;
    }
    const Room archived = Room::open(archive);
    for (const QString &name : ScenarioSends::sentScenarios(sends)) {
        const std::exception_ptr failure = failureOf([&] {
            const QString copy = archived.scenarioFile(name);
            makeFolders(QFileInfo(copy).absolutePath());
            TextFile::rewrite(copy, TextFile::readLines(room.scenarioFile(name)).join("\r\n") + "\r\n");
        });
        if (failure)
            failures.append(failure);
    }
    return !sends.isEmpty();
}

// The room's mark of the lesson, replaced once the last lesson is archived
// and emptied whole: the running phones see it and start afresh.
void markNewLesson(const Room &room, const QString &archive, const QDateTime &now)
{
    try {
        LessonMark::write(room.dataDir(), LessonMark::of(dateTimeText(now, QLocale::system()), archive));
    } catch (const AppError &error) {
        // A phone started again reads the mark as it stands and the emptied mailbox.
        throw teacherFailure(u"この授業の記録は \"%1\" に保存し、教室のファイルを空にしましたが、"
                             "動いている携帯電話に新しい授業を知らせられませんでした（携帯電話には前の授業のメールが残っています）"_s
                                 .arg(archive),
                             error.text(), u"携帯電話をいったん終了して、起動し直してもらってください"_s);
    }
}

// What a marked folder holds, read as a room; a log that cannot be read is
// the lesson's problem, and the others still count.
LessonArchive::ArchivedLesson readArchivedLesson(const QString &folder)
{
    LessonArchive::ArchivedLesson lesson;
    lesson.folder = folder;
    lesson.endedAt = QDateTime::fromString(QFileInfo(folder).fileName(), u"yyyy-MM-dd_HHmmss"_s);
    QStringList problems;
    try {
        const Room room = Room::open(folder);
        lesson.pcCount = int(room.computerNames().size());
        for (const QString &pc : room.computerNamesIn(DataFolder::PerPcFolder::ActivityLog)) {
            // Followed as the desk follows a log: a long one is never held whole.
            LogTail tail;
            qint64 records = 0;
            const auto count = [&records](QByteArrayView line) { records += ActivityLogLine::cut(line) ? 1 : 0; };
            try {
                tail.readOn(room.dataDir(), DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, pc),
                            [&records] { records = 0; }, count);
                count(tail.pendingLine());
                lesson.logRecords += records;
            } catch (const AppError &error) {
                problems.append(error.text());
            }
        }
    } catch (const AppError &error) {
        problems.append(error.text());
    }
    lesson.problem = problems.join(u'\n');
    return lesson;
}

}

namespace LessonArchive {

QString defaultArchiveFolder(const Room &room)
{
    return room.root() + u"/archive"_s;
}

QStringList rightsProblems(const Room &room, const QString &archiveFolder)
{
    QStringList reasons;
    for (const QString &folder : {defaultArchiveFolder(room), archiveFolder}) {
        const QString reason = cannotArchiveIn(folder);
        if (!reason.isEmpty() && !reasons.contains(reason))
            reasons.append(reason);
    }
    QStringList problems;
    for (const QString &reason : std::as_const(reasons))
        problems.append(thisAccountCannotStart() + u"。"_s + withFullStop(reason));
    return problems;
}

QString archiveName(const QDateTime &now)
{
    return now.toString(u"yyyy-MM-dd_HHmmss"_s);
}

QStringList lessonFiles(const Room &room)
{
    QStringList files;
    for (const DataFolder::PerPcFolder perPcFolder : DataFolder::PerPcFolders) {
        const QString folder = DataFolder::folderName(perPcFolder);
        for (const QString &name : entriesIn(room.dataDir() + folder)) {
            if (DataFolder::pcNameOfPerPcFile(name))
                files.append(folder + u'/' + name);
        }
    }
    if (room.holds(DataFolder::boardFile()) && mayHoldLines(QFileInfo(room.boardFile())))
        files.append(DataFolder::boardFile());
    for (const DataFolder::SiteFolder siteFolder : DataFolder::SiteFolders) {
        const QString folder = DataFolder::folderName(siteFolder);
        for (const QString &name : entriesIn(room.dataDir() + folder, {DataFolder::generatedPageFilter(siteFolder)}))
            files.append(folder + u'/' + name);
    }
    // The pages the lessons' record pages made, in whichever folder of the
    // lesson folder they lie.
    const QString lessonFolder = room.dataDir() + LessonPages::folderName();
    QDirIterator pages(lessonFolder, {LessonPages::generatedPageFilter()},
                       QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QFileInfo page = pages.nextFileInfo();
        if (mayHoldLines(page))
            files.append(QDir(room.dataDir()).relativeFilePath(page.filePath()));
    }
    return files;
}

QString startNewLesson(const Room &room, const QString &archiveFolder, const QDateTime &now)
{
    if (room.isArchive())
        throw teacherFailure(u"新しい授業を始められませんでした（保存した授業は何も変わっていません）"_s,
                             u"\"%1\" は保存した授業で、読み取り専用です"_s.arg(room.root()),
                             u"新しい授業は、保存した授業ではなく教室を開いてから始めてください"_s);
    if (isInside(archiveFolder, room.dataDir()))
        throw teacherFailure(NotStarted, u"保存先 \"%1\" が data フォルダーの中にあります"_s.arg(archiveFolder),
                             u"data フォルダーの外のフォルダーを保存先に選んでください"_s);
    if (const QStringList problems = rightsProblems(room, archiveFolder); !problems.isEmpty())
        throw teacherFailure(NotStarted, problems.join(u'\n'),
                             u"新しい授業は、保存先のフォルダーに書き込める先生のアカウントで始めてください"_s);
    const QStringList files = lessonFiles(room);
    const bool scenariosSent = QFileInfo::exists(room.sentRecordFile());
    refuseUnlessAllCanBeTaken(room, files, scenariosSent);
    const QString archive = QFileInfo(archiveFolder + u'/' + archiveName(now)).absoluteFilePath();
    makeOwnFolder(archive);

    try {
        layOut(room, archive, files);
    } catch (const AppError &error) {
        QDir(archive).removeRecursively();
        throw teacherFailure(NotStarted, error.text(), CheckTheArchive);
    }

    // Until a line has left the room the archive holds nothing of the lesson
    // and goes again on failure; once one has, it stays, whatever fails.
    int kept = 0;
    QList<std::exception_ptr> failures;
    for (const QString &file : files) {
        const QString keptFile = archive + u"/data/"_s + file;
        const std::exception_ptr failure = failureOf([&] {
            TextFile::takeContentUnder(room.dataDir(), file, [&](const QByteArray &content) {
                // Made new, never written through whatever might be there.
                if (!TextFile::createIfMissing(keptFile, content))
                    throw AppError(u"ファイル \"%1\" は既にあります"_s.arg(keptFile));
                ++kept;
            });
        });
        if (failure)
            failures.append(failure);
    }
    if (scenariosSent && keepScenarios(room, archive, failures))
        ++kept;
    if (failures.isEmpty()) {
        markNewLesson(room, archive, now);
        return archive;
    }
    if (kept == 0) {
        QDir(archive).removeRecursively();
        throw teacherFailure(NotStarted, textTogether(failures), FixTheFiles);
    }
    // What was not taken is still in the room: the next new lesson keeps it.
    throw teacherFailure(u"新しい授業を始められませんでした。この授業の記録は \"%1\" に保存し、教室のファイルを空にしましたが、"
                         "次のファイルは保存できず、教室に残っています"_s.arg(archive),
                         textTogether(failures),
                         u"ファイルを直してから、もう一度始めてください（残った記録は、別の保存先に保存されます）"_s);
}

QList<ArchivedLesson> archivedLessons(const QString &archiveFolder)
{
    QList<ArchivedLesson> lessons;
    for (const QFileInfo &entry : QDir(archiveFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(entry.absoluteFilePath() + u'/' + Room::archiveMarkName()))
            lessons.append(readArchivedLesson(entry.absoluteFilePath()));
    }
    std::stable_sort(lessons.begin(), lessons.end(), [](const ArchivedLesson &a, const ArchivedLesson &b) {
        if (a.endedAt.isValid() != b.endedAt.isValid())
            return a.endedAt.isValid();
        if (a.endedAt.isValid())
            return a.endedAt > b.endedAt;
        return QFileInfo(a.folder).fileName() < QFileInfo(b.folder).fileName();
    });
    return lessons;
}

}
