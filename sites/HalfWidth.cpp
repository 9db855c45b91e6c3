#include "sites/HalfWidth.h"

namespace {

// The full-width forms of the half-width katakana block U+FF61 to U+FF9F, in
// the block's order: the i-th character here becomes U+FF61 + i.
constexpr QStringView KatakanaOfHalfWidthBlock =
    u"。「」、・ヲァィゥェォャュョッー"
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
    u"゛゜";

// The narrow forms of U+FFE0 to U+FFE6: ¢ £ ¬ ¯ ¦ ¥ ₩.
constexpr char16_t NarrowSigns[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9};

// The half-width form of a plain katakana letter or sign; null when it has none.
QChar halfWidthKatakana(QChar full)
{
    const qsizetype at = KatakanaOfHalfWidthBlock.indexOf(full);
    return at < 0 ? QChar() : QChar(char16_t(0xFF61 + at));
}

// The half-width voiced or semi-voiced mark for a combining one; null otherwise.
QChar halfWidthMark(QChar combining)
{
    switch (combining.unicode()) {
    case 0x3099:
        return QChar(char16_t(0xFF9E));
    case 0x309A:
        return QChar(char16_t(0xFF9F));
    default:
        return QChar();
    }
}

}

QString toHalfWidth(const QString &text)
{
    QString half;
    half.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 0xFF01 && code <= 0xFF5E) {
            half += QChar(char16_t(code - 0xFF01 + u'!'));
        } else if (code == 0x3000) {
            half += u' ';
        } else if (code >= 0xFFE0 && code <= 0xFFE6) {
            half += QChar(NarrowSigns[code - 0xFFE0]);
        } else if (const QChar plain = halfWidthKatakana(c); !plain.isNull()) {
            half += plain;
        } else {
            // A voiced letter has no half-width form of its own: the letter
            // and its mark are written apart.
            const QString parts = c.decomposition();
            const QChar letter = parts.size() == 2 ? halfWidthKatakana(parts[0]) : QChar();
            const QChar mark = parts.size() == 2 ? halfWidthMark(parts[1]) : QChar();
            if (!letter.isNull() && !mark.isNull())
                half.append(letter).append(mark);
            else
                half += c;
        }
    }
    return half;
}
