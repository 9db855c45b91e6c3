#pragma once

#include "lesson/ScenarioFunnel.h"
#include "room/PcOverview.h"

#include <QList>
#include <QString>

// The printable report for the class discussion: an A4 PDF with the class
// overview, risky cells coloured as on the desk, then the two charts, then a
// page for each scenario sent: its funnel with the class totals and, for a
// chain mail, who passed it to whom.
namespace ReportPdf {

// AppError naming the file and the reason when it cannot be written.
void write(const QString &path, const QString &roomName, const QList<PcOverview> &pcs,
           const QList<ScenarioFunnel> &funnels);

}
