#include "platform/OneLineText.h"

#include "platform/Cp932.h"

namespace OneLineText {

namespace {

constexpr QChar Escape(0x1b);
// The most hexadecimal digits of a code point (U+10FFFF).
constexpr qsizetype MostDigits = 6;

enum class Separator { None, HashC };

// The code point of the character at i that code page 932 lacks, with the
// units it takes (two for a surrogate pair); none for any other, a lone
// surrogate included.
struct LackingCharacter
{
    char32_t code = 0;
    qsizetype units = 0;
};

LackingCharacter lackingAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.unicode() < 0x80)
        return {};
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
    if (c.isSurrogate() || Cp932::holds(c.unicode()))
        return {};
    return {c.unicode(), 1};
}

bool needsEscape(const QString &typed, Separator separator)
{
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c == Escape || c == u'\n' || c == u'\r' || lackingAt(typed, i).units > 0)
            return true;
    }
    return separator == Separator::HashC && typed.contains(QLatin1StringView("#c"));
}

QString encoded(const QString &typed, Separator separator)
{
    // Most typed texts are their stored texts: no copy for them.
    if (!needsEscape(typed, separator))
        return typed;
    QString stored;
    stored.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (const LackingCharacter lacking = lackingAt(typed, i); lacking.units > 0) {
            stored += Escape;
            stored += u'u';
            stored += QString::number(lacking.code, 16).toUpper();
            stored += u';';
            i += lacking.units - 1;
        } else if (c == Escape) {
            stored += Escape;
            stored += Escape;
        } else if (c == u'\n') {
            stored += Escape;
            stored += u'n';
        } else if (c == u'\r') {
            stored += Escape;
            stored += u'r';
        } else if (c == u'c' && separator == Separator::HashC && i > 0 && typed.at(i - 1) == u'#') {
            stored += Escape;
            stored += u'c';
        } else {
            stored += c;
        }
    }
    return stored;
}

// The character of an ESC 'u' escape whose digits start at from: its code
// point and the units of the escape after ESC 'u' (the digits and ';'); none
// when no code point and ';' follow.
struct EscapedCharacter
{
    char32_t code = 0;
    qsizetype length = 0;
};

EscapedCharacter escapedAt(const QString &stored, qsizetype from)
{
    char32_t code = 0;
    for (qsizetype at = from; at < stored.size() && at - from <= MostDigits; ++at) {
        const char16_t c = stored.at(at).unicode();
        if (c == u';') {
            const bool character = at > from && code <= 0x10FFFF && !QChar::isSurrogate(code);
            return character ? EscapedCharacter{code, at + 1 - from} : EscapedCharacter{};
        }
        const int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
        if (digit < 0)
            return {};
        code = code * 16 + char32_t(digit);
    }
    return {};
}

}

QString encode(const QString &typed)
{
    return encoded(typed, Separator::None);
}

QString encodeField(const QString &typed)
{
    return encoded(typed, Separator::HashC);
}

QString decode(const QString &stored)
{
    // Most stored texts are their typed texts: no copy for them.
    if (!stored.contains(Escape))
        return stored;
    QString typed;
    typed.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == Escape && i + 1 < stored.size()) {
            const QChar next = stored.at(i + 1);
            if (next == u'u') {
                if (const EscapedCharacter escaped = escapedAt(stored, i + 2); escaped.length > 0) {
                    // Made by hand: a converter would take U+FEFF for a byte order mark.
                    if (QChar::requiresSurrogates(escaped.code)) {
                        typed += QChar(QChar::highSurrogate(escaped.code));
                        typed += QChar(QChar::lowSurrogate(escaped.code));
                    } else {
                        typed += QChar(char16_t(escaped.code));
                    }
                    i += 1 + escaped.length;
                    continue;
                }
            }
            const QChar meant = next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
            if (next == u'n' || next == u'r' || next == u'c' || next == Escape) {
                typed += meant;
                ++i;
                continue;
            }
        }
        typed += c;
    }
    return typed;
}

}
