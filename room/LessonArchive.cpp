#include "room/LessonArchive.h"

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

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

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw AppError(u"フォルダー \"%1\" を作成できません"_s.arg(path));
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

}

namespace LessonArchive {

QString defaultArchiveFolder(const Room &room)
{
    return room.root() + u"/archive"_s;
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
        for (const QString &name : QDir(room.dataDir() + folder).entryList(QDir::Files)) {
            if (DataFolder::pcNameOfPerPcFile(name))
                files.append(folder + u'/' + name);
        }
    }
    if (QFileInfo(room.boardFile()).isFile())
        files.append(DataFolder::boardFile());
    for (const DataFolder::SiteFolder siteFolder : DataFolder::SiteFolders) {
        const QString folder = DataFolder::folderName(siteFolder);
        for (const QString &name : QDir(room.dataDir() + folder).entryList({DataFolder::generatedPageFilter(siteFolder)}, QDir::Files))
            files.append(folder + u'/' + name);
    }
    return files;
}

QString startNewLesson(const Room &room, const QString &archiveFolder, const QDateTime &now)
{
    if (room.isArchive())
        throw AppError(u"\"%1\" は保存した授業です。読み取り専用なので新しい授業を始められません"_s.arg(room.root()));
    if (isInside(archiveFolder, room.dataDir()))
        throw AppError(u"保存先 \"%1\" が data フォルダーの中にあります。data の外のフォルダーを選んでください"_s.arg(archiveFolder));
    const QString archive = QFileInfo(archiveFolder + u'/' + archiveName(now)).absoluteFilePath();
    if (QFileInfo::exists(archive))
        throw AppError(u"保存先 \"%1\" は既にあります"_s.arg(archive));
    const QStringList files = lessonFiles(room);
    makeFolder(archive);
    TextFile::rewrite(archive + u'/' + Room::archiveMarkName(),
                      QByteArrayLiteral("TavoroLAN lesson archive\r\n") + QFile::encodeName(room.root()) + "\r\n");
    for (const QString &folder : lessonFolders())
        makeFolder(archive + u"/data/"_s + folder);
    for (const QString &file : files) {
        const QString kept = archive + u"/data/"_s + file;
        TextFile::takeContent(room.dataDir() + file, [&kept](const QByteArray &content) { TextFile::rewrite(kept, content); });
    }
    return archive;
}

}
