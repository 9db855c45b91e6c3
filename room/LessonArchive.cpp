#include "room/LessonArchive.h"

#include "platform/AppError.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The folders whose per-PC files belong to the lesson.
const QStringList PerPcFolders{u"log"_s, u"mail_log"_s, u"mail_box"_s};
// The folders with a generated page per PC, tmp<PC><folder>.html.
const QStringList GeneratedPageFolders{u"fortune"_s, u"bbs"_s, u"risk"_s, u"price"_s, u"number"_s};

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
    for (const QString &folder : PerPcFolders) {
        for (const QString &name : QDir(room.dataDir() + folder).entryList({u"log_*.dat"_s}, QDir::Files))
            files.append(folder + u'/' + name);
    }
    if (QFileInfo(room.boardFile()).isFile())
        files.append(u"bbs/bbsData.txt"_s);
    for (const QString &folder : GeneratedPageFolders) {
        for (const QString &name : QDir(room.dataDir() + folder).entryList({u"tmp*"_s + folder + u".html"_s}, QDir::Files))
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
    for (const QString &folder : PerPcFolders + GeneratedPageFolders)
        makeFolder(archive + u"/data/"_s + folder);
    for (const QString &file : files) {
        const QString kept = archive + u"/data/"_s + file;
        TextFile::takeContent(room.dataDir() + file, [&kept](const QByteArray &content) { TextFile::rewrite(kept, content); });
    }
    return archive;
}

}
