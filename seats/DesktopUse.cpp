/*
 * Finds out from the end of a PC's activity log whether a desktop has lately been writing under
 * that name. desktopUseOf reads the tail of the log and cuts it to whole lines; desktopUseIn
 * searches those lines, which must come oldest first, from the newest back.
 */
#include "seats/DesktopUse.h"

#include "platform/ActivityLogLine.h"
#include "platform/Cp932.h"
#include "platform/DataFolder.h"
#include "platform/DateTimeText.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

std::optional<DesktopUse> desktopUseIn(const QList<QByteArrayView> &lines,
                                       const std::function<bool(const QString &)> &isSeatAddress, const QDateTime &now)
{
    // Lines that do not qualify, a seat's own included, are passed over, so a seat's newer line
    // does not hide a desktop's older one still within the limit.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const std::optional<ActivityLogLine::StoredFields> fields = ActivityLogLine::cut(*line);
        if (!fields)
            continue;
        const QDateTime moment = momentOfStamp(Cp932::toUnicode(fields->dateTime));
        // A desktop's clock a little ahead of the server's still counts; a
        // stamp far ahead is no sign of use now.
        if (!moment.isValid() || std::abs(moment.secsTo(now)) >= DesktopUse::RecentForSecs)
            continue;
        const QString address = Cp932::toUnicode(fields->address);
        if (!address.isEmpty() && !isSeatAddress(address))
            return DesktopUse{address, moment};
    }
    return std::nullopt;
}

std::optional<DesktopUse> desktopUseOf(const QString &dataDir, const QString &computerName,
                                       const std::function<bool(const QString &)> &isSeatAddress, const QDateTime &now)
{
    const QString relativePath = DataFolder::perPcFile(DataFolder::PerPcFolder::ActivityLog, computerName);
    if (!QFileInfo::exists(dataDir + relativePath))
        return std::nullopt;
    QByteArray tail;
    TextFile::readSharedUnder(dataDir, relativePath, [&](const TextFile::SharedRead &file) {
        // A log of 300 KiB is read from 44 KiB on; one of 256 KiB or less is read whole.
        const qint64 start = std::max<qint64>(0, file.size() - DesktopUse::TailBytes);
        tail = file.readAt(start, file.size() - start);
        // A line cut by where the read began is no line.
        const qsizetype firstEnd = tail.indexOf('\n');
        // Without a newline the tail holds no line known to be whole, so nothing is kept.
        if (start > 0)
            tail = firstEnd < 0 ? QByteArray() : tail.sliced(firstEnd + 1);
    });
    return desktopUseIn(TextFile::linesOf(tail), isSeatAddress, now);
}
