/*
 * Puts the class overview into the JSON that the teacher's page draws. table() describes the
 * columns and levels once, row() gives one PC's cells, and seats() the connection state of each
 * seat. Both table() and row() walk the columns from 0 to OverviewColumnCount, so a cell belongs
 * to the column description at the same index; a change to one loop needs the same change in the
 * other.
 */
#include "teacherweb/OverviewJson.h"

using namespace Qt::StringLiterals;

namespace OverviewJson {

QString riskKey(Risk risk)
{
    switch (risk) {
    case Risk::Danger: return u"danger"_s;
    case Risk::Caution: return u"caution"_s;
    case Risk::None: break;
    }
    return QString();
}

QJsonObject table()
{
    QJsonArray columns;
    for (int column = 0; column < OverviewColumnCount; ++column) {
        // The key of a blank PcOverview is enough, as only its type is asked for: alignment
        // belongs to the column and is the same for each PC.
        const auto at = OverviewColumn(column);
        // The desk right-aligns what sorts as a number.
        const bool number = OverviewTable::sortKey(PcOverview{}, at).typeId() == QMetaType::LongLong;
        columns.append(QJsonObject{{u"header"_s, OverviewTable::shownHeader(at)}, {u"number"_s, number}});
    }
    QJsonArray levels;
    for (const Risk risk : {Risk::Danger, Risk::Caution})
        levels.append(QJsonObject{{u"risk"_s, riskKey(risk)},
                                  {u"name"_s, OverviewTable::riskLevelName(risk)},
                                  {u"colour"_s, OverviewTable::riskColour(risk)},
                                  {u"rules"_s, OverviewTable::riskRulesText(risk)}});
    return {{u"columns"_s, columns}, {u"levels"_s, levels}};
}

QJsonObject row(const PcOverview &pc)
{
    QJsonArray cells;
    for (int column = 0; column < OverviewColumnCount; ++column) {
        const auto at = OverviewColumn(column);
        QJsonObject cell{{u"text"_s, OverviewTable::shownText(pc, at)}};
        const Risk risk = OverviewTable::risk(pc, at);
        // A cell without a level carries no "risk" at all.
        if (risk != Risk::None)
            cell.insert(u"risk"_s, riskKey(risk));
        cells.append(cell);
    }
    return {{u"name"_s, pc.computerName}, {u"cells"_s, cells}, {u"problem"_s, pc.problem}};
}

QJsonArray seats(const SeatStatus &status)
{
    QJsonArray seats;
    for (const SeatStatus::Seat &seat : status.seats) {
        QJsonObject shown{{u"name"_s, seat.name}, {u"connected"_s, seat.connected}};
        // A seat a desktop phone's name keeps closed is named with that PC.
        if (const QString clash = seatNameClash(seat); !clash.isEmpty())
            shown.insert(u"clash"_s, clash);
        seats.append(shown);
    }
    return seats;
}

}
