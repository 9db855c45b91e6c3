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
    const QString now = dateTimeTextNow();
    QList<QByteArray> lines;
    lines.reserve(entries.size());
    for (const LogEntry &entry : entries)
        lines.append(activityLogLine(m_pc.computerName, m_pc.localIp, now, entry.title, entry.detail));
    TextFile::appendLines(path(), lines);
}

QString ActivityLog::path() const
{
    return DataFolder::perPcFile(m_pc.dataDir, QStringLiteral("log"), m_pc.computerName);
}
