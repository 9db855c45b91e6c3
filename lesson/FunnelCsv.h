#pragma once

#include "lesson/ScenarioFunnel.h"
#include "room/OverviewCsv.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A funnel as a table, for the CSV export and the printed report: the header,
// a row per PC (each step "済（35 秒）" or empty), then the class totals.
namespace FunnelCsv {

QStringList headers(const ScenarioFunnel &funnel);
QList<QStringList> rows(const ScenarioFunnel &funnel);
QStringList totalsRow(const ScenarioFunnel &funnel);
// The chain's edges: from, to, time, seconds from the first send.
QStringList chainHeaders();
QList<QStringList> chainRows(const ScenarioFunnel &funnel);

// The whole funnel as CSV in UTF-8 (csvCell), rows ending in CR LF: the
// scenario's name, the table, and for a chain the tree's edges after a blank line.
QByteArray csv(const ScenarioFunnel &funnel, ByteOrderMark mark);

}
