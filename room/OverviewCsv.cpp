/*
 * Turns PC overviews into the bytes of a CSV: overviewCsv takes the header and cell texts from
 * OverviewTable, and row passes each one through csvCell before encoding the joined line.
 */
#include "room/OverviewCsv.h"

#include "room/OverviewTable.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool startsLikeFormula(const QString &text)
{
    return !text.isEmpty() && u"=+-@\t\r"_s.contains(text.front());
}

QByteArray row(const QStringList &texts)
{
    QStringList cells;
    for (const QString &text : texts)
        cells.append(csvCell(text));
    return cells.join(u',').toUtf8() + "\r\n";
}

}

QString csvCell(QString text)
{
    // The apostrophe goes in before the quoting test, so that it ends up inside the quotes: =1,2
    // becomes "'=1,2".
    if (startsLikeFormula(text))
        text.prepend(u'\'');
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    text.replace(u'"', u"\"\""_s);
    return u'"' + text + u'"';
}

QByteArray overviewCsv(const QList<PcOverview> &pcs, ByteOrderMark mark)
{
    QByteArray csv = mark == ByteOrderMark::With ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    csv += row(OverviewTable::headers());
    for (const PcOverview &pc : pcs)
        csv += row(OverviewTable::texts(pc));
    return csv;
}
