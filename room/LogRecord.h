#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The mail of a mail record: the other PC (the recipient of a sent mail,
// the sender of a received one) and the subject.
struct MailDetail
{
    QString party;
    QString subject;
};

// One line of a PC's activity log as the teacher reads it.
struct LogRecord
{
    QString computerName;
    QString address;
    QString dateTime;
    QString title;
    QString detail;  // as typed: line breaks restored
    // A mail record's mail, where the room's mail files tell it for certain.
    std::optional<MailDetail> mail = std::nullopt;
};

// The record of a stored line, its fields cut by ActivityLogLine::cut; a line
// without "," is no record.
std::optional<LogRecord> readLogLine(const QByteArray &line);

// The records of a log's lines, in order.
QList<LogRecord> timelineOf(const QList<QByteArray> &logLines);
