#pragma once

#include "platform/RoomPc.h"

#include <QList>
#include <QString>

// What one line of the activity log says happened.
struct LogEntry
{
    QString title;
    QString detail;

    friend bool operator==(const LogEntry &, const LogEntry &) = default;
};

// The activity log of this PC in the data folder: one line per visit or mail,
// which the teacher reads and the bill counts (ActivityLogLine).
class ActivityLog
{
public:
    explicit ActivityLog(const RoomPc &pc) : m_pc(pc) {}

    // Appends a line stamped now; the log file must exist. A failure tells
    // the pupil that the record, not what it records, is missing.
    void write(const QString &title, const QString &detail = {}) const;
    void write(const LogEntry &entry) const { write(QList<LogEntry>{entry}); }
    // A line for each entry, in order, all stamped now and appended at once.
    void write(const QList<LogEntry> &entries) const;

    QString path() const;

private:
    const RoomPc &m_pc;
};
