#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The two placeholders a template may hold, each an HTML comment.
inline const QString NamePlaceholder = QStringLiteral("<!--tavoroName-->");
inline const QString ContentPlaceholder = QStringLiteral("<!--tavoroLAN-->");

// Pages made from the templates of the data folder, read in code page 932 and
// written in it, so that every PC of a room makes the same bytes.
namespace PageTemplate {

// A template's lines joined with nothing between them.
QByteArray join(const QList<QByteArray> &lines);

// Every occurrence of the placeholder replaced by the text, in time linear in
// the page: each search goes on behind the last occurrence, and the text is
// only inserted once all are found, so an inserted text is never scanned. An
// empty placeholder occurs nowhere.
//
// The page stays text; only its writing converts it. A placeholder made of
// characters that code page 932 keeps as they are and that no other character
// becomes (the two above: not "\" or "~", which ¥ and ‾ become) is found here
// exactly where it would be found on the page's code page 932 bytes, so the
// page written holds the same bytes as one filled on them.
QString fill(const QString &page, const QString &placeholder, const QString &text);

// The page filled as fill() fills it, in code page 932 with the ending behind
// it: the bytes of fill() converted, made straight into one buffer, so that a
// page as large as a whole board is never copied as text. A character the code
// page lacks is written as its character reference.
QByteArray fillToCp932(const QString &page, const QString &placeholder, const QString &text, QByteArrayView ending);

// The template at path, its lines joined; throws AppError when it cannot be read.
// Read again only once the file has changed.
QString load(const QString &path);

}
