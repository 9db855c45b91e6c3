#include "room/RoomReading.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "room/RoomFollower.h"
#include "sites/BoardRules.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QList<BoardPost> boardPostsOf(const QList<QByteArray> &boardLines)
{
    QList<BoardPost> posts;
    for (const QByteArray &line : boardLines) {
        if (std::optional<BoardRules::StoredPost> post = BoardRules::cutLine(Cp932::toUnicode(line)))
            posts.append({std::move(post->computerName), std::move(post->stamp), std::move(post->name),
                          std::move(post->message)});
    }
    return posts;
}

RoomReading readOverview(const Room &room)
{
    return RoomFollower(room).readOverview();
}

QList<BoardPost> readBoard(const Room &room)
{
    if (!QFileInfo::exists(room.boardFile()))
        return {};
    return boardPostsOf(TextFile::readLines(room.boardFile()));
}

QList<QByteArray> readLog(const Room &room, const QString &computerName)
{
    const QString path = room.logFile(computerName);
    // A broken link is no missing log: reading it tells what is wrong.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return {};
    return TextFile::readLines(path);
}
