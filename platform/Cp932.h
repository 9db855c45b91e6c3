#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Code page 932 (Shift_JIS with the Windows extensions), the code page of every
// file in the classroom data folder, whatever the PC's own locale.
namespace Cp932 {

// A character that code page 932 lacks becomes its default character '?'.
// The ending follows the bytes as given, in the same buffer, so a page and its
// line end need no second copy.
QByteArray fromUnicode(const QString &text, QByteArrayView ending = {});

// The pieces one behind the other, converted as the text they join into
// (a surrogate pair cut between two pieces is one character), in one buffer
// with the ending: a page made of pieces needs no copy of it as one text.
QByteArray fromUnicode(const QList<QStringView> &pieces, QByteArrayView ending = {});

// A byte sequence that is not valid code page 932 becomes '?'.
QString toUnicode(QByteArrayView bytes);

// Every byte belongs to a character of code page 932: toUnicode replaces
// none of them.
bool isValid(QByteArrayView bytes);

// Every byte belongs to a character of code page 932: toUnicode would
// replace none of them.
bool isValid(QByteArrayView bytes);

// Byte position of the first occurrence of needle in haystack at or after
// from, or -1. Only character boundaries count, so a needle never matches
// inside a double-byte character (whose trail byte may be '\', '|' or a letter).
qsizetype indexOf(const QByteArray &haystack, const QByteArray &needle, qsizetype from = 0);

}
