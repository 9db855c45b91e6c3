#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Columns of text laid out across a printed page: each as wide as its
// content wants while the page allows, and text wrapped only between words,
// so that a heading such as 「最終アクセス」 or a name such as
// 「すずき はなこ」 is never cut in its middle.
namespace TextColumns {

// What a column's cells need: the widest word and the widest line.
struct Need
{
    qreal narrowest = 0;
    qreal widest = 0;
};

using WidthOf = std::function<qreal(const QString &text)>;

// The words of a text: its runs between white space (a line break and the
// ideographic space too). A lone "/", the separator of typed values, stays
// with the word before it, so that no line starts with it.
QStringList words(const QString &text);

// The need of a column whose cells (a heading among them) hold texts, each
// cell's lines parted by '\n'; padding is added on both sides.
Need needOf(const QStringList &texts, const WidthOf &widthOf, qreal padding);

// Widths that fill available: every column its widest line when all fit,
// the room left shared in proportion; else every column its widest word and
// what is left shared evenly, a column wanting less than its share getting
// what it wants. Nothing when even the widest words do not fit.
std::optional<QList<qreal>> widths(const QList<Need> &needs, qreal available);

// The text's lines within width: its own lines, each filled with as many
// words as fit. Only a word wider than width alone is cut, between its
// characters, where nothing else could show it.
QStringList wrapped(const QString &text, qreal width, const WidthOf &widthOf);

}
