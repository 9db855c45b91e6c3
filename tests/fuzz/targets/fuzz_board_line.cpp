// The class board's file as the PCs share it: every line cut into a post,
// the board listed as rows, and a post's fields read back as they were typed.

#include "FuzzInput.h"

#include "platform/Cp932.h"
#include "sites/BoardRules.h"

#include <QStringTokenizer>

using namespace Qt::StringLiterals;

namespace {

// The input as the board file's text: every line cut, the board listed.
void readBoard(QByteArrayView bytes)
{
    const QString board = Cp932::toUnicode(bytes);
    int posts = 0;
    for (const QStringView line : qTokenize(board, u'\n')) {
        const std::optional<BoardRules::StoredPost> post = BoardRules::cutLine(line);
        require(post.has_value() == line.contains(u"#c#"_s), "a line is a post when it holds #c#");
        posts += post ? 1 : 0;
    }
    const BoardRules::Listing listing = BoardRules::listing(bytes);
    require(listing.posts == posts, "the listing has a row for every post");
    require(listing.rows.count(u"<tr "_s) == posts, "every row is one table row");
}

// The input's pieces as what one visit typed and stamped: its line gives
// every field back.
void writeAndReadPost(QByteArrayView bytes)
{
    const QList<QByteArrayView> pieces = piecesOf(bytes, 5);
    QStringList fields;
    for (const QByteArrayView piece : pieces)
        fields.append(QString::fromUtf8(piece));
    const BoardRules::Post typed{fields[3], fields[4]};
    const std::optional<QString> line = BoardRules::postLine(fields[0], fields[1], fields[2], typed);
    require(line.has_value() == !(typed.name.isEmpty() && typed.message.isEmpty()), "a post is something typed");
    if (!line)
        return;
    require(!line->contains(u'\n') && !line->contains(u'\r'), "a post is one line");
    const std::optional<BoardRules::StoredPost> post = BoardRules::cutLine(*line);
    require(post.has_value(), "a post's line is a post");
    require(post->computerName == fields[0] && post->address == fields[1] && post->stamp == fields[2],
            "the PC's fields come back as written");
    require(post->name == (typed.name.isEmpty() ? u"なし"_s : typed.name), "the name comes back as typed");
    require(post->message == typed.message, "the message comes back as typed");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    readBoard(bytesOf(data, size));
    writeAndReadPost(bytesOf(data, size));
    return 0;
}
