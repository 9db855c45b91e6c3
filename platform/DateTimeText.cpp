#include "platform/DateTimeText.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// How a locale's time format shows the clock, read from its pattern letters.
struct ClockStyle
{
    bool twelveHour = false;
    bool leadingZero = false;
    bool markerFirst = false;
};

ClockStyle clockStyle(const QString &format)
{
    ClockStyle style;
    qsizetype firstHour = -1;
    qsizetype firstMarker = -1;
    bool hasTwelveHourLetter = false;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar letter = format.at(i);
        // Quoted text is literal; a doubled quote toggles twice and so stays literal too.
        if (letter == u'\'') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (letter == u'h' || letter == u'H') {
            if (firstHour < 0)
                firstHour = i;
            hasTwelveHourLetter |= letter == u'h';
            style.leadingZero |= i + 1 < format.size() && format.at(i + 1) == letter;
        } else if ((letter == u'a' || letter == u'A') && firstMarker < 0) {
            firstMarker = i;
        }
    }
    style.twelveHour = hasTwelveHourLetter && firstMarker >= 0;
    style.markerFirst = style.twelveHour && firstMarker < firstHour;
    return style;
}

}

QString dateTimeText(const QDateTime &moment, const QLocale &locale)
{
    // The C locale stands for a system without regional settings.
    const bool classroom = locale.language() == QLocale::C;
    const QString dateFormat = classroom ? u"yyyy/MM/dd"_s : locale.dateFormat(QLocale::ShortFormat);
    const QString timeFormat = classroom ? u"H:mm:ss"_s : locale.timeFormat(QLocale::ShortFormat);

    QString text = locale.toString(moment.date(), dateFormat);
    const QTime time = moment.time();
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        const ClockStyle style = clockStyle(timeFormat);
        // The hour as shown goes through QTime so that all three numbers get
        // the locale's digits.
        const int hour = style.twelveHour ? (time.hour() + 11) % 12 + 1 : time.hour();
        QString clock = locale.toString(QTime(hour, time.minute(), time.second()),
                                        style.leadingZero ? u"HH:mm:ss"_s : u"H:mm:ss"_s);
        if (style.twelveHour) {
            const QString marker = time.hour() < 12 ? locale.amText() : locale.pmText();
            clock = style.markerFirst ? marker + u' ' + clock : clock + u' ' + marker;
        }
        text += u' ' + clock;
    }

    // The text goes into comma-separated data files, which also reserve "#c#".
    text.replace(u',', u' ');
    while (text.contains(u"#c#"))
        text.replace(u"#c#"_s, u"#c #"_s);
    return text;
}

QString dateTimeTextNow()
{
    return dateTimeText(QDateTime::currentDateTime(), QLocale::system());
}

QDateTime momentOfStamp(const QString &stamp)
{
    for (const QString &format : {u"yyyy/MM/dd H:mm:ss"_s, u"yyyy/MM/dd"_s}) {
        const QDateTime moment = QDateTime::fromString(stamp, format);
        if (moment.isValid())
            return moment;
    }
    return {};
}
