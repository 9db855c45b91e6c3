#pragma once

#include "room/PcOverview.h"

#include <QList>

class QChart;

// The desk's two charts, made anew from an overview; the caller owns them.
namespace RoomCharts {

// The bill in yen of each PC, a bar per PC.
QChart *billChart(const QList<PcOverview> &pcs);

// The room's visits by kind, summed over the PCs, a bar per kind.
QChart *visitChart(const QList<PcOverview> &pcs);

// The visit kinds the visit chart shows, in its order.
QList<VisitKind> chartedKinds();

}
