#include "room/LogRecord.h"

#include "platform/Cp932.h"
#include "platform/OneLineText.h"

#include <algorithm>

std::optional<LogRecord> readLogLine(const QByteArray &line)
{
    if (!line.contains(','))
        return std::nullopt;
    // Cut in Unicode, where a "," is always a field separator.
    const QString text = Cp932::toUnicode(line);
    QString fields[3];
    qsizetype start = 0;
    for (QString &field : fields) {
        const qsizetype comma = text.indexOf(u',', start);
        const qsizetype end = comma < 0 ? text.size() : comma;
        field = text.sliced(start, end - start);
        start = std::min(end + 1, text.size());
    }
    // The bill counts a line without a fourth "," under an empty title.
    const qsizetype titleEnd = text.indexOf(u',', start);
    const QString title = titleEnd < 0 ? QString() : text.sliced(start, titleEnd - start);
    const QString detail = titleEnd < 0 ? text.sliced(start) : text.sliced(titleEnd + 1);
    return LogRecord{fields[0], fields[1], fields[2], title, OneLineText::decode(detail)};
}

QList<LogRecord> timelineOf(const QList<QByteArray> &logLines)
{
    QList<LogRecord> records;
    for (const QByteArray &line : logLines) {
        if (std::optional<LogRecord> record = readLogLine(line))
            records.append(std::move(*record));
    }
    return records;
}
