/*
 * Makes refused requests fit for a log: loggedBytes and loggedText escape what a line must not
 * contain, and RefusalRuns folds repeated lines into counts. note starts or extends a run in
 * m_runs, while counted and countedAll take the counts due and remove ended runs. These methods
 * return lines and write nothing, and they know the time only from the caller, so counted has to
 * be called now and then for counts to appear.
 */
#include "server/RefusalLog.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString hex(char32_t value, int digits)
{
    return QString::number(uint(value), 16).rightJustified(digits, u'0');
}

QString escapedByte(char32_t byte)
{
    return u"\\x"_s + hex(byte, 2);
}

}

QString loggedBytes(QByteArrayView bytes)
{
    QString shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed: byte 0xe3 would then be negative and come out as \xffffffe3 instead
        // of \xe3.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            shown += u"\\\\"_s;
        else if (byte >= 0x20 && byte < 0x7f)
            shown += QLatin1Char(c);
        else
            shown += escapedByte(byte);
    }
    return shown;
}

QString loggedText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    // By code point: a character beyond U+FFFF is one, a lone surrogate U+FFFD.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (c == U'\\')
            shown += u"\\\\"_s;
        else if (c < 0x100 && category == QChar::Other_Control)
            shown += escapedByte(c);
        else if (category == QChar::Other_Control || category == QChar::Other_Format
                 || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            shown += u"\\u{"_s + hex(c, 4) + u'}';
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

QStringList RefusalRuns::note(const QString &kind, const QString &text, const QDateTime &now)
{
    const QString key = kind + u' ' + text;
    QStringList lines;
    const auto run = m_runs.find(key);
    if (run != m_runs.end()) {
        // Measured from the last repeat, not from the start. Told at 0, 9 and 18 s, a line is
        // written once; told again at 30 s, it gives the count 2, stamped 18 s, and then a new
        // line.
        if (run->last.msecsTo(now) < RepeatWithinMs) {
            run->last = now;
            ++run->repeats;
            return lines;
        }
        // Over before its count was taken: counted now, before the line
        // that starts the next run.
        if (run->repeats > 0)
            lines.append(countOf(key, *run));
        m_runs.erase(run);
    }
    // With the map full the line is still written but starts no run, so its next repeat is written
    // too.
    if (m_runs.size() < MaxRuns)
        m_runs.insert(key, Run{kind, now, now, 0});
    lines.append(now.toString(Qt::ISODate) + u' ' + key);
    return lines;
}

QStringList RefusalRuns::counted(const QDateTime &now)
{
    return takeCounts(now, false);
}

QStringList RefusalRuns::countedAll()
{
    return takeCounts({}, true);
}

QString RefusalRuns::countOf(const QString &key, const Run &run)
{
    // The number leaves out the line already written. arg works on the last literal alone, so a
    // "%1" within the key is left as it is.
    return run.last.toString(Qt::ISODate) + u' ' + key + u"（同じ"_s + run.kind
        + u"がほかに %1 回）"_s.arg(run.repeats);
}

QStringList RefusalRuns::takeCounts(const QDateTime &now, bool all)
{
    QList<std::pair<QDateTime, QString>> counts;
    for (auto run = m_runs.begin(); run != m_runs.end();) {
        // all is tested first, as countedAll passes a null time that cannot be measured against.
        const bool over = all || run->last.msecsTo(now) >= RepeatWithinMs;
        if (run->repeats > 0 && (over || run->counted.msecsTo(now) >= CountEveryMs)) {
            counts.append({run->last, countOf(run.key(), *run)});
            run->repeats = 0;
            run->counted = now;
        }
        // A run that goes on stays with its count back at 0. Repeated every 5 s from 0 and counted
        // at 60 s, it reports 12 and starts counting anew.
        run = over ? m_runs.erase(run) : std::next(run);
    }
    // The map is in key order, so the lines are put in order of time here; equal times keep the
    // key order.
    std::stable_sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList lines;
    for (const auto &[when, line] : counts)
        lines.append(line);
    return lines;
}
