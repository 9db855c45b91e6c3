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
    if (entries.isEmpty())
        return;
    // The head, the same for every line, is converted once; the titles and
    // details all at once (a converter per line would cost more than the
    // rest) and cut apart again: an encoded text holds no line end, and code
    // page 932 never has one inside a character.
    const QByteArray head = Cp932::fromUnicode(m_pc.computerName + u',' + m_pc.localIp + u',' + dateTimeTextNow() + u',');
    QString rest;
    for (const LogEntry &entry : entries)
        rest += OneLineText::encode(entry.title) + u',' + OneLineText::encode(entry.detail) + u'\n';
    rest.chop(1);
    QList<QByteArray> lines = Cp932::fromUnicode(rest).split('\n');
    for (QByteArray &line : lines)
        line.prepend(head);
    TextFile::appendLines(path(), lines);
}

QString ActivityLog::path() const
{
    return DataFolder::perPcFile(m_pc.dataDir, QStringLiteral("log"), m_pc.computerName);
}
