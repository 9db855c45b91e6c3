/*
 * Turns a stamp into seconds by eating its text from the front: takeNumber and takeSeparator cut
 * off what they accept and leave the rest to the next step.
 */
#include "room/StampTime.h"

#include <QDate>

namespace {

// The number at the front of text, of at most maxDigits digits, and the rest
// after it; none when it starts with no digit.
std::optional<int> takeNumber(QStringView &text, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // isDigit accepts the digits of other scripts too, full-width ones among them; the bound keeps
    // to ASCII, where subtracting u'0' gives the value.
    while (digits < maxDigits && digits < text.size() && text.at(digits).isDigit() && text.at(digits).unicode() < 0x80) {
        value = value * 10 + (text.at(digits).unicode() - u'0');
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    text = text.sliced(digits);
    return value;
}

bool takeSeparator(QStringView &text, QChar separator)
{
    if (text.isEmpty() || text.front() != separator)
        return false;
    text = text.sliced(1);
    return true;
}

}

std::optional<qint64> secondsOfStamp(QStringView stamp)
{
    std::optional<int> year = takeNumber(stamp, 4);
    std::optional<int> month = takeSeparator(stamp, u'/') ? takeNumber(stamp, 2) : std::nullopt;
    std::optional<int> day = month && takeSeparator(stamp, u'/') ? takeNumber(stamp, 2) : std::nullopt;
    // A day is tried only after a month was read, so it vouches for the month but not for the
    // year.
    if (!year || !day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    // Counts from the Julian day without a time zone, so results serve for comparing stamps. A
    // time of 03:04:05 adds 10800 + 240 + 5 = 11045.
    const qint64 midnight = date.toJulianDay() * 86400;
    // The time is left out at exactly midnight.
    if (stamp.isEmpty())
        return midnight;
    std::optional<int> hour = takeSeparator(stamp, u' ') ? takeNumber(stamp, 2) : std::nullopt;
    std::optional<int> minute = hour && takeSeparator(stamp, u':') ? takeNumber(stamp, 2) : std::nullopt;
    std::optional<int> second = minute && takeSeparator(stamp, u':') ? takeNumber(stamp, 2) : std::nullopt;
    if (!second || !stamp.isEmpty() || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return midnight + *hour * 3600 + *minute * 60 + *second;
}
