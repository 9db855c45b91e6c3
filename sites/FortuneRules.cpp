/*
 * Turns typed text into fortunes by arithmetic and fixed tables. A key passes through textScore,
 * messageNumber and messageOf to reach one message. Each birthday field goes through birthdayPart,
 * then both through birthdayValue to zodiacSign, whose name can serve as such a key. Two joined
 * names give a score and a length, from which the marks and then their table rows follow.
 */
#include "sites/FortuneRules.h"

#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "sites/HalfWidth.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

qint64 textScore(const QString &text)
{
    qint64 score = 0;
    for (const char32_t character : text.toUcs4()) {
        if (!Cp932::holds(character)) {
            score += character;
            continue;
        }
        // A character the code page holds is one UTF-16 unit.
        const QByteArray bytes = Cp932::fromUnicode(QString(QChar(char16_t(character))));
        // Where char is signed, a byte above 127 would count as negative without the cast. あ is
        // 0x82 0xA0 and adds 130 * 256 + 160 = 33440; A has one byte and adds 65 * 256 = 16640.
        const auto first = static_cast<unsigned char>(bytes.at(0));
        const auto second = bytes.size() > 1 ? static_cast<unsigned char>(bytes.at(1)) : 0;
        score += first * 256 + second;
    }
    return score;
}

int messageNumber(qint64 score)
{
    return int(score % 85) + 1;
}

QString messageOf(const QList<QByteArray> &messageList, int number)
{
    // Only the upper end is checked, so number must be at least 1, as messageNumber gives it.
    return number <= messageList.size() ? Cp932::toUnicode(messageList.at(number - 1)) : QString();
}

QString trimBlanks(const QString &typed)
{
    qsizetype first = 0;
    qsizetype end = typed.size();
    while (first < end && typed.at(first).unicode() < 33)
        ++first;
    while (end > first && typed.at(end - 1).unicode() < 33)
        --end;
    return typed.sliced(first, end - first);
}

QString birthdayPart(const QString &typed)
{
    // Stored and read back first, as the classroom's PCs read a form field:
    // through code page 932 (〜 comes back as ～), but a character the code
    // page lacks stays itself, and counts as one character.
    const QString read = OneLineText::decode(Cp932::toUnicode(Cp932::fromUnicode(OneLineText::encode(typed))));
    const QString padded = u"00"_s + trimBlanks(toHalfWidth(read));
    qsizetype start = padded.size();
    for (int characters = 0; characters < 2; ++characters) {
        // A surrogate pair is stepped over whole, so no half of one is kept. The "00" in front
        // guarantees two characters to step over even when nothing was typed.
        const bool pair = start >= 2 && padded.at(start - 1).isLowSurrogate() && padded.at(start - 2).isHighSurrogate();
        start -= pair ? 2 : 1;
    }
    return padded.sliced(start);
}

int birthdayValue(const QString &month, const QString &day)
{
    // A sign counts only in front of all the digits: +1 and 05 give 105, but 01 and +5 give 0.
    static const QRegularExpression decimal(u"^[+-]?[0-9]+$"_s);
    const QString digits = month + day;
    return decimal.match(digits).hasMatch() ? digits.toInt() : 0;
}

QString zodiacSign(int monthDay)
{
    struct Sign
    {
        int from;
        const char16_t *name;
    };
    static constexpr std::array signs{
        Sign{121, u"みずがめ座"}, Sign{219, u"うお座"},     Sign{321, u"おひつじ座"},
        Sign{421, u"おうし座"},   Sign{522, u"ふたご座"},   Sign{622, u"かに座"},
        Sign{723, u"しし座"},     Sign{823, u"おとめ座"},   Sign{924, u"てんびん座"},
        Sign{1024, u"さそり座"},  Sign{1123, u"いて座"},    Sign{1222, u"やぎ座"},
    };
    const char16_t *name = u"やぎ座";
    for (const Sign &sign : signs) {
        // The starts ascend, so the last one reached wins: 320 passes 121 and 219 but not 321, and
        // stays うお座.
        if (monthDay >= sign.from)
            name = sign.name;
    }
    return QString::fromUtf16(name);
}

CompatibilityMarks compatibilityMarks(const QString &names)
{
    const qint64 score = textScore(names);
    const qint64 length = names.toUcs4().size();
    // Score and length are sums over the characters, so swapping the names changes nothing. A and
    // B score 33536 with length 2 and get the marks 2, 4 and 1.
    return {int(score % 5) + 1, int((length + score) % 5) + 1, int((2 * length + score) % 5) + 1};
}

QString compatibilityRows(const CompatibilityMarks &marks)
{
    const auto row = [](const QString &label, int count) {
        return label + u"</td><td><font color=\"#ff1111\">"_s + QString(count, u'◎') + u"</font></td></tr>"_s;
    };
    return row(u"<tr><td width=\"120\">出会いの可能性："_s, marks.meeting)
         + row(u"<tr><td>デート運　："_s, marks.dating)
         + row(u"<tr><td>二人の相性："_s, marks.match);
}
