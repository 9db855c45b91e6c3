#include "room/RoomCheck.h"

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/Failures.h"
#include "platform/FileErrorReason.h"
#include "platform/TextFile.h"
#include "room/LessonArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype FortuneMessages = 85;

QString shown(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

void checkWritableFolder(const QString &folder, QStringList &problems)
{
    const QFileInfo entry(folder);
    // A link is named with the others below; nothing is made through it.
    if (entry.isSymLink())
        return;
    if (!entry.isDir()) {
        problems.append(u"フォルダー \"%1\" がありません"_s.arg(shown(folder)));
        return;
    }
    // Only a file really made there shows that the phones can make theirs.
    QByteArray probe = QFile::encodeName(folder + u"/room-check-XXXXXX"_s);
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        problems.append(u"フォルダー \"%1\" にファイルを作成できません: %2"_s.arg(shown(folder), fileErrorReason(errno)));
        return;
    }
    ::close(fd);
    ::unlink(probe.constData());
}

// Reads the file as the teacher's tools do, never through a link nor from
// anything but a regular file; its lines, or nothing with the problem noted.
std::optional<QList<QByteArray>> readableLines(const Room &room, const QString &file, QStringList &problems)
{
    try {
        return TextFile::readLinesUnder(room.dataDir(), file);
    } catch (const AppError &error) {
        problems.append(error.text());
        return std::nullopt;
    }
}

// What the walk reads: every entry but a real folder, which it enters
// instead; a folder named like a data file cannot be read either.
bool isRead(const QFileInfo &entry)
{
    static const QStringList Suffixes{u"dat"_s, u"txt"_s, u"html"_s};
    return entry.isSymLink() || !entry.isDir() || Suffixes.contains(entry.suffix());
}

}

QStringList roomProblems(const Room &room)
{
    QStringList problems;
    for (const QString &folder : DataFolder::writtenFolders())
        checkWritableFolder(room.dataDir() + folder, problems);
    // Something there that is no file is named by the walk below.
    for (const QString &file : DataFolder::preparedFiles()) {
        if (!room.holds(file))
            problems.append(u"ファイル \"%1\" がありません"_s.arg(shown(room.dataDir() + file)));
    }
    const QString messages = DataFolder::fortuneMessages();
    if (room.holds(messages)) {
        const std::optional<QList<QByteArray>> lines = readableLines(room, messages, problems);
        const qsizetype count = lines ? lines->size() : FortuneMessages;
        if (count < FortuneMessages)
            problems.append(u"ファイル \"%1\" には占いのメッセージが %2 行必要ですが、%3 行しかありません"_s
                                .arg(shown(room.dataDir() + messages)).arg(FortuneMessages).arg(count));
    }
    // Every entry, wherever it lies in the data folder; links are not entered.
    const QDir dataFolder(room.dataDir());
    QDirIterator entries(room.dataDir(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString file = dataFolder.relativeFilePath(entry.absoluteFilePath());
        if (file != messages && isRead(entry))
            readableLines(room, file, problems);
    }
    problems.append(LessonArchive::rightsProblems(room, LessonArchive::defaultArchiveFolder(room)));
    for (QString &problem : problems)
        problem = withFullStop(problem);
    return problems;
}
