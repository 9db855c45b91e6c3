/*
 * Reads the room's files whole and keeps nothing between calls. readOverview passes each PC's log
 * from readLog to pcOverview and turns an error into that PC's problem, while readBoard hands the
 * board's lines to boardPostsOf. A log or board that is not there counts as empty, and an error in
 * reading one goes to the caller.
 */
#include "room/RoomReading.h"

#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "sites/BoardRules.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QList<BoardPost> boardPostsOf(const QList<QByteArray> &boardLines)
{
    QList<BoardPost> posts;
    for (const QByteArray &line : boardLines) {
        // Lines that do not cut into a post are skipped, so a post's index is not its line number.
        if (std::optional<BoardRules::StoredPost> post = BoardRules::cutLine(Cp932::toUnicode(line)))
            posts.append({std::move(post->computerName), std::move(post->stamp), std::move(post->name),
                          std::move(post->message)});
    }
    return posts;
}

RoomReading readOverview(const Room &room)
{
    RoomReading reading;
    const QFileInfo logFolder(room.dataDir() + DataFolder::folderName(DataFolder::PerPcFolder::ActivityLog));
    // Only noted, not a reason to stop: the names the room gives are still gone through.
    if (!logFolder.isDir())
        reading.problems.append(u"フォルダー \"%1\" がありません"_s.arg(logFolder.absoluteFilePath()));
    for (const QString &name : room.computerNames()) {
        try {
            reading.pcs.append(pcOverview(name, readLog(room, name)));
        } catch (const AppError &error) {
            PcOverview unread;
            unread.computerName = name;
            unread.problem = error.text();
            reading.pcs.append(unread);
            reading.problems.append(error.text());
        }
    }
    return reading;
}

QList<BoardPost> readBoard(const Room &room)
{
    // A broken link is no missing board: reading it tells what is wrong.
    if (!room.holds(DataFolder::boardFile()))
        return {};
    return boardPostsOf(TextFile::readLinesUnder(room.dataDir(), DataFolder::boardFile()));
}

QList<QByteArray> readLog(const Room &room, const QString &computerName)
{
    const QString log = DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, computerName);
    if (!room.holds(log))
        return {};
    return TextFile::readLinesUnder(room.dataDir(), log);
}
