/*
 * Appends a PC's activity to the log file kept for that PC. WriteLog sends LogTitle and LogDetail
 * as they stand, so both must be set before it is called.
 */
#include "shell/ActivityLog.h"

#include "platform/Cp932.h"
#include "platform/DateTimeText.h"
#include "platform/TextFile.h"
#include "shell/DataFolder.h"
#include "shell/keitai.h"

QByteArray activityLogLine(const QString &computerName, const QString &localIp,
                           const QString &dateTime, const QString &title, const QString &detail)
{
    const QChar comma(u',');
    // No CP932 character has a comma as its second byte, so the encoded line still splits at its
    // commas.
    return Cp932::fromUnicode(computerName + comma + localIp + comma + dateTime + comma
                              + title + comma + detail);
}

void TForm1::WriteLog()
{
    TextFile::appendLine(DataFolder::perPcFile(DataDir, QStringLiteral("log"), ComputerName),
                         activityLogLine(ComputerName, LocalIp, dateTimeTextNow(), LogTitle, LogDetail));
}
