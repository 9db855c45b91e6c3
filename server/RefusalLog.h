#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// What a request brought, as a log line may show it: every byte but the
// printable ASCII ones as \xHH, and a backslash as \\, so that no escape
// sequence reaches the admin's terminal and a line is never split.
QString loggedBytes(QByteArrayView bytes);
// A text for a log line, Japanese kept: control characters, the marks that
// turn a line's direction and line separators escaped as loggedBytes does
// (\xHH, \u{HHHH}).
QString loggedText(const QString &text);

// The runs of one log line told again and again (a browser or a script
// asking the same thing over and over): the line is written the first time,
// its repeats within RepeatWithinMs of each other are only counted, and the
// count is written as a line of its own when the run ends, every
// CountEveryMs while it goes on, and at the end. Each distinct line is
// written: only the same line is folded.
class RefusalRuns
{
public:
    static constexpr qint64 RepeatWithinMs = 10000;
    static constexpr qint64 CountEveryMs = 60000;
    // The runs kept at once: a line beyond them is written, not folded.
    static constexpr qsizetype MaxRuns = 1000;

    // The lines to write for a refusal told at now: "<time> <kind> <text>",
    // after the count of its run that ended unseen; nothing when it repeats a
    // run. kind names it in the count: 拒否, 失敗.
    QStringList note(const QString &kind, const QString &text, const QDateTime &now);
    // The counts of the runs that ended by now, and of those that went on for
    // CountEveryMs since they were counted: "<time of the last> <kind> <text>
    // （同じ<kind>がほかに N 回）", earliest first.
    QStringList counted(const QDateTime &now);
    // The counts of every run, which all end (the server stops).
    QStringList countedAll();

private:
    struct Run
    {
        QString kind;
        QDateTime counted;  // when it began or was last counted
        QDateTime last;     // its last repeat
        qint64 repeats = 0; // since it was counted
    };

    static QString countOf(const QString &key, const Run &run);
    QStringList takeCounts(const QDateTime &now, bool all);

    QMap<QString, Run> m_runs;  // by kind and text
};
