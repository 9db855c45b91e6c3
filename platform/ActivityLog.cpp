#include "platform/ActivityLog.h"

#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/TextFile.h"

QByteArray activityLogLine(const QString &computerName, const QString &localIp,
                           const QString &dateTime, const QString &title, const QString &detail)
{
    const QChar comma(u',');
    return Cp932::fromUnicode(computerName + comma + localIp + comma + dateTime + comma
                              + title + comma + detail);
}

void ActivityLog::write(const QString &title, const QString &detail) const
{
    TextFile::appendLine(path(), activityLogLine(m_pc.computerName, m_pc.localIp, dateTimeTextNow(), title, detail));
}

QString ActivityLog::path() const
{
    return DataFolder::perPcFile(m_pc.dataDir, QStringLiteral("log"), m_pc.computerName);
}
