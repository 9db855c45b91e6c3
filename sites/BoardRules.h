#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// The class board: one line per post in a file that every PC of the room
// shares, listed as rows of an HTML table, oldest first.
namespace BoardRules {

// What a visit found on the board page's form and what is shown of a post.
struct Post
{
    QString name;
    QString message;
};

// The stored line of a post, without its line end: PC name, address, time
// stamp, name ("なし" when left empty) and message joined by "#c#". The fields
// are kept in the one-line form (OneLineText), those before the message in
// that of a field, so a post stays one line and a name holding "#c#" or
// ending in "#c" is read back whole. None
// when both fields are empty: such a visit only lists.
std::optional<QString> postLine(const QString &computerName, const QString &localIp,
                                const QString &stamp, const Post &typed);

// A post as its line stores it, each field as typed.
struct StoredPost
{
    QString computerName;
    QString address;
    QString stamp;
    QString name;
    QString message;
};

// The post of a stored line, line breaks restored; none when the line is no
// post (it holds no "#c#"). The fields before the message each end at the
// next "#c#" or at the line's end, and the message is everything after the
// fourth, "#c#" included. A line cut short keeps the fields it has, the
// missing ones empty.
std::optional<StoredPost> cutLine(QStringView line);

// "n件あります", what the board page says of its posts.
QString countText(int posts);

// Every post of the board file's bytes (code page 932, its lines cut as
// TextFile::linesOf cuts them), in file order: one table row each, numbered
// from 1, coloured by its number mod 3, ended by CR LF.
struct Listing
{
    int posts = 0;
    QString rows;
};
Listing listing(QByteArrayView board);

}
