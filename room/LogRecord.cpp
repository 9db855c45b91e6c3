#include "room/LogRecord.h"

#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"
#include "platform/LogTitles.h"
#include "platform/OneLineText.h"

using namespace Qt::StringLiterals;

std::optional<LogRecord> readLogLine(const QByteArray &line)
{
    const std::optional<ActivityLogLine::StoredFields> fields = ActivityLogLine::cut(line);
    if (!fields)
        return std::nullopt;
    // The detail goes through CP932 first, and its line breaks are restored from the resulting
    // text. The mail field stays unset here.
    return LogRecord{Cp932::toUnicode(fields->computerName), Cp932::toUnicode(fields->address),
                     Cp932::toUnicode(fields->dateTime), Cp932::toUnicode(fields->title),
                     OneLineText::decode(Cp932::toUnicode(fields->detail))};
}

QList<LogRecord> timelineOf(const QList<QByteArray> &logLines)
{
    QList<LogRecord> records;
    for (const QByteArray &line : logLines) {
        // Lines that are no record are dropped, so positions in the result need not match those in
        // logLines.
        if (std::optional<LogRecord> record = readLogLine(line))
            records.append(std::move(*record));
    }
    return records;
}
