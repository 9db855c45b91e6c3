#include "platform/ActivityLog.h"

#include "platform/ActivityLogLine.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/Failures.h"
#include "platform/PupilWords.h"
#include "platform/TextFile.h"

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
    const ActivityLogLine::Composer composer(m_pc.computerName, m_pc.localIp, dateTimeTextNow());
    QByteArray wholeLines;
    QByteArray line;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const LogEntry &entry = entries.at(i);
        if (i == 0 || entry != entries.at(i - 1)) {
            line = composer.line(entry.title, entry.detail) + "\r\n";
            // Room for this line repeated to the end, which a run of receipts is.
            wholeLines.reserve(wholeLines.size() + (entries.size() - i) * line.size());
        }
        wholeLines += line;
    }
    withPupilWords(PupilWords::failed(PupilWords::Failed::Record),
                   [&] { TextFile::appendWholeLines(path(), wholeLines); });
}

QString ActivityLog::path() const
{
    return m_pc.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, m_pc.computerName);
}
