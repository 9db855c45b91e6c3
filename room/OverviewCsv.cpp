#include "room/OverviewCsv.h"

#include "room/OverviewTable.h"

#include <QStringList>

namespace {

QString field(QString text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QByteArray row(const QStringList &texts)
{
    QStringList fields;
    for (const QString &text : texts)
        fields.append(field(text));
    return fields.join(u',').toUtf8() + "\r\n";
}

}

QByteArray overviewCsv(const QList<PcOverview> &pcs, ByteOrderMark mark)
{
    QByteArray csv = mark == ByteOrderMark::With ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    csv += row(OverviewTable::headers());
    for (const PcOverview &pc : pcs)
        csv += row(OverviewTable::texts(pc));
    return csv;
}
