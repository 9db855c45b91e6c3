#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// Code page 932 (Shift_JIS with the Windows extensions), the code page of every
// file in the classroom data folder, whatever the PC's own locale.
namespace Cp932 {

// What a character that code page 932 lacks becomes: the code page's default
// character '?', as Windows writes it, or, in an HTML page, its numeric
// character reference "&#N;" (N the decimal code point), which a browser shows
// as the character itself. A lone surrogate, no character at all, is '?'
// either way.
enum class Lacking { DefaultCharacter, CharacterReference };

// The ending follows the bytes as given, in the same buffer, so a page and its
// line end need no second copy.
QByteArray fromUnicode(const QString &text, QByteArrayView ending = {},
                       Lacking lacking = Lacking::DefaultCharacter);

// The pieces one behind the other, converted as the text they join into
// (a surrogate pair cut between two pieces is one character), in one buffer
// with the ending: a page made of pieces needs no copy of it as one text.
QByteArray fromUnicode(const QList<QStringView> &pieces, QByteArrayView ending = {},
                       Lacking lacking = Lacking::DefaultCharacter);

// Whether code page 932 has the character (a code point, not a surrogate):
// whether it is written as bytes of its own rather than as Lacking says. A
// character that Windows writes as a look-alike's bytes (¥ as '\', 〜 as ～)
// counts as held. No character outside the Basic Multilingual Plane is held.
bool holds(char32_t character);

// A byte sequence that is not valid code page 932 becomes '?'.
QString toUnicode(QByteArrayView bytes);

// As toUnicode, into text, whose buffer is kept: text after text decoded
// into one string allocates nothing once it is large enough.
void toUnicode(QByteArrayView bytes, QString &text);

// Every byte belongs to a character of code page 932: toUnicode would
// replace none of them.
bool isValid(QByteArrayView bytes);

// Byte position of the first occurrence of needle in haystack at or after
// from, or -1. Only character boundaries count, so a needle never matches
// inside a double-byte character (whose trail byte may be '\', '|' or a letter).
qsizetype indexOf(const QByteArray &haystack, const QByteArray &needle, qsizetype from = 0);

}
