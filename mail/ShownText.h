#pragma once

#include <QString>

// What the mail panel shows of a mail's texts. A text of any length may come
// in a mailbox line, but laying out a long one freezes the phone (a body of a
// few hundred thousand characters without a space took a minute, and again
// at each showing). Such a text is shown cut, with a mark; the mail itself
// stays whole in its box.
namespace ShownText {

// Longest shown body, in UTF-16 units: a few hundred lines of the body box,
// and laid out in a few tens of milliseconds even without a space.
inline constexpr qsizetype BodyLimit = 5000;
// Longest shown one-line text (a subject, a party, a time stamp).
inline constexpr qsizetype LineLimit = 200;

inline const QString CutMark = QStringLiteral("…（以下略）");

// The text itself when it holds at most limit units; else its first limit
// units, or one fewer rather than half a surrogate pair, then CutMark.
QString cut(const QString &text, qsizetype limit);

inline QString body(const QString &text) { return cut(text, BodyLimit); }
inline QString line(const QString &text) { return cut(text, LineLimit); }

}
