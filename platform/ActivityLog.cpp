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
    // same for every line, is converted once, and an entry that repeats the
    // one before (a reading of many mails writes one receipt line many times)
    // copies the bytes made for it. The lines are joined as they are made.
    const QByteArray head = Cp932::fromUnicode(m_pc.computerName + u',' + m_pc.localIp + u',' + dateTimeTextNow() + u',');
    QByteArray wholeLines;
    QByteArray line;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const LogEntry &entry = entries.at(i);
        if (i == 0 || entry != entries.at(i - 1)) {
            line = head + Cp932::fromUnicode(OneLineText::encode(entry.title) + u',' + OneLineText::encode(entry.detail)) + "\r\n";
            // Room for this line repeated to the end, which a run of receipts is.
            wholeLines.reserve(wholeLines.size() + (entries.size() - i) * line.size());
        }
        wholeLines += line;
    }
    TextFile::appendWholeLines(path(), wholeLines);
}

QString ActivityLog::path() const
{
    return DataFolder::perPcFile(m_pc.dataDir, QStringLiteral("log"), m_pc.computerName);
}
