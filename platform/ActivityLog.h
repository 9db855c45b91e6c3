#pragma once

#include "platform/RoomPc.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One line of a PC's activity log, without its line end: PC name, address,
// time stamp, title and detail joined by ",". Nothing is quoted: readers take
// everything after the fourth "," as the detail, commas included. Title and
// detail keep typed line breaks in the one-line form (OneLineText::encode), so
// that a record is always one line; a text without line breaks and without
// ESC is written as it is.
QByteArray activityLogLine(const QString &computerName, const QString &localIp,
                           const QString &dateTime, const QString &title, const QString &detail);

// What one line of the activity log says happened.
struct LogEntry
{
    QString title;
    QString detail;

    friend bool operator==(const LogEntry &, const LogEntry &) = default;
};

// The activity log of this PC in the data folder: one line per visit or mail,
// which the teacher reads and the bill counts.
class ActivityLog
{
public:
    explicit ActivityLog(const RoomPc &pc) : m_pc(pc) {}

    // Appends a line stamped now; the log file must exist.
    void write(const QString &title, const QString &detail = {}) const;
    void write(const LogEntry &entry) const { write(QList<LogEntry>{entry}); }
    // A line for each entry, in order, all stamped now and appended at once.
    void write(const QList<LogEntry> &entries) const;

    QString path() const;

private:
    const RoomPc &m_pc;
};
