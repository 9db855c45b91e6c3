#include "platform/ActivityLog.h"

#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/OneLineText.h"
#include "platform/TextFile.h"

QByteArray activityLogLine(const QString &computerName, const QString &localIp,
                           const QString &dateTime, const QString &title, const QString &detail)
{
    const QChar comma(u',');
    return Cp932::fromUnicode(computerName + comma + localIp + comma + dateTime + comma
                              + OneLineText::encode(title) + comma + OneLineText::encode(detail));
}

void ActivityLog::write(const QString &title, const QString &detail) const
{
    write(LogEntry{title, detail});
}

void ActivityLog::write(const QList<LogEntry> &entries) const
{
    // A converter per line would cost more than all the rest: the head, the
    // same for every line, is converted once, and so is a title and detail
    // that repeats the one before (a reading of many mails writes one
    // receipt line many times).
    const QByteArray head = Cp932::fromUnicode(m_pc.computerName + u',' + m_pc.localIp + u',' + dateTimeTextNow() + u',');
    QString previous;
    QByteArray previousConverted;
    QList<QByteArray> lines;
    lines.reserve(entries.size());
    for (const LogEntry &entry : entries) {
        const QString rest = OneLineText::encode(entry.title) + u',' + OneLineText::encode(entry.detail);
        if (lines.isEmpty() || rest != previous) {
            previous = rest;
            previousConverted = Cp932::fromUnicode(rest);
        }
        lines.append(head + previousConverted);
    }
    TextFile::appendLines(path(), lines);
}

QString ActivityLog::path() const
{
    return DataFolder::perPcFile(m_pc.dataDir, QStringLiteral("log"), m_pc.computerName);
}
