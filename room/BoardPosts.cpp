#include "room/BoardPosts.h"

#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "sites/BoardRules.h"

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

QList<BoardPost> readBoard(const Room &room)
{
    // A broken link is no missing board: reading it tells what is wrong.
    if (!room.holds(DataFolder::boardFile()))
        return {};
    return boardPostsOf(TextFile::readLinesUnder(room.dataDir(), DataFolder::boardFile()));
}
