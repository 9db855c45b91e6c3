#include "room/RoomCheck.h"

#include "platform/AppError.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype FortuneMessages = 85;

QString shown(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

void checkWritableFolder(const QString &folder, QStringList &problems)
{
    if (!QFileInfo(folder).isDir()) {
        problems.append(u"フォルダー \"%1\" がありません"_s.arg(shown(folder)));
        return;
    }
    // Only a file really made there shows that the phones can make theirs.
    QTemporaryFile probe(folder + u"/room-check-XXXXXX"_s);
    if (!probe.open())
        problems.append(u"フォルダー \"%1\" にファイルを作成できません: %2"_s.arg(shown(folder), probe.errorString()));
}

// Reads the file as the phones do; its lines, or nothing with the problem noted.
std::optional<QList<QByteArray>> readableLines(const QString &path, QStringList &problems)
{
    try {
        return TextFile::readLines(path);
    } catch (const AppError &error) {
        problems.append(error.text());
        return std::nullopt;
    }
}

// Data files, whatever the entry is: a folder or a broken link named like
// one cannot be read either.
bool namesDataFile(const QFileInfo &entry)
{
    static const QStringList Suffixes{u"dat"_s, u"txt"_s, u"html"_s};
    return !entry.isDir() || Suffixes.contains(entry.suffix());
}

}

QStringList roomProblems(const Room &room)
{
    QStringList problems;
    for (const QString &folder : DataFolder::writtenFolders())
        checkWritableFolder(room.dataDir() + folder, problems);
    for (const QString &file : DataFolder::preparedFiles()) {
        if (!QFileInfo(room.dataDir() + file).isFile())
            problems.append(u"ファイル \"%1\" がありません"_s.arg(shown(room.dataDir() + file)));
    }
    const QString messages = room.dataDir() + DataFolder::fortuneMessages();
    if (QFileInfo(messages).isFile()) {
        const std::optional<QList<QByteArray>> lines = readableLines(messages, problems);
        const qsizetype count = lines ? lines->size() : FortuneMessages;
        if (count < FortuneMessages)
            problems.append(u"ファイル \"%1\" には占いのメッセージが %2 行必要ですが、%3 行しかありません"_s
                                .arg(shown(messages)).arg(FortuneMessages).arg(count));
    }
    // Every file, wherever it lies in the data folder.
    QDirIterator entries(room.dataDir(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.absoluteFilePath() != shown(messages) && namesDataFile(entry))
            readableLines(entry.absoluteFilePath(), problems);
    }
    return problems;
}
