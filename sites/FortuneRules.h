#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// How the fortune sites read what a pupil typed: the score of a text, the
// message and the sign of the zodiac it gets, and the marks of the
// compatibility reading. Everything follows from the text alone, so the same
// name gets the same fortune on every PC of a room.

// The sum over the text's characters of their code page 932 form, first byte
// times 256 plus second byte (0 for a one-byte character); a character that
// the code page lacks counts its code point (𠮷 134071), so that each such
// character, stored as itself, gets a fortune of its own.
qint64 textScore(const QString &text);

// The line of the message list, counted from 1, that a score chooses: 1 to 85.
int messageNumber(qint64 score);

// That line of the message list, an HTML text; empty when the list is shorter.
QString messageOf(const QList<QByteArray> &messageList, int number);

// The text without the blanks and control characters (codes below 33) at its ends.
QString trimBlanks(const QString &typed);

// A birthday field in its two-character form: full-width digits and blanks
// made half-width, trimmed, "00" put in front, the last two characters kept
// (1 gives 01, nothing gives 00, 123 gives 23).
QString birthdayPart(const QString &typed);

// month * 100 + day from the two two-character forms; 0 when the four
// characters are not a decimal number.
int birthdayValue(const QString &month, const QString &day);

// The sign of the zodiac for month * 100 + day. Values outside the calendar
// still get a sign: everything below 121 or above 1221 is やぎ座.
QString zodiacSign(int monthDay);

// How many marks (1 to 5) each row of the compatibility reading gets for
// the two names joined.
struct CompatibilityMarks
{
    int meeting;
    int dating;
    int match;
};
CompatibilityMarks compatibilityMarks(const QString &names);

// The three table rows of the compatibility reading.
QString compatibilityRows(const CompatibilityMarks &marks);
