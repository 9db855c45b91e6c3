/*
 * Finds the date a lesson is filed under and builds export names from it. lessonDay takes the
 * first valid date from the archive's name, the phones' records and today, in that order.
 */
#include "desk/LessonDay.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace LessonDay {

QDate firstRecordDay(const QList<PcOverview> &pcs)
{
    QDate first;
    for (const PcOverview &pc : pcs) {
        // The phones write the regional short date, then the time.
        const QDate day = QDate::fromString(pc.firstActivity.section(u' ', 0, 0), u"yyyy/M/d"_s);
        // Empty or unreadable times parse to an invalid date and are passed over.
        if (day.isValid() && (!first.isValid() || day < first))
            first = day;
    }
    return first;
}

QDate archiveDay(const QString &archiveFolder)
{
    // Only the part before the first underscore has to be a date.
    return QDate::fromString(QFileInfo(archiveFolder).fileName().section(u'_', 0, 0), u"yyyy-MM-dd"_s);
}

QDate lessonDay(const Room &room, const QList<PcOverview> &pcs, const QDate &today)
{
    if (room.isArchive()) {
        if (const QDate day = archiveDay(room.root()); day.isValid())
            return day;
    }
    const QDate day = firstRecordDay(pcs);
    return day.isValid() ? day : today;
}

QString exportName(const QString &stem, const QDate &day, const QString &suffix)
{
    return stem + u'_' + day.toString(u"yyyy-MM-dd"_s) + suffix;
}

}
