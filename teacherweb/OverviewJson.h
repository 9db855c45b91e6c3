#pragma once

#include "room/OverviewTable.h"
#include "room/PcOverview.h"
#include "seats/SeatStatus.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The class overview in the words the teacher's page draws from: every text,
// level and colour comes from the room's table (OverviewTable), so that the
// page, like the desk, shows what the core worked out and decides nothing.
namespace OverviewJson {

// The level's name on the page: "danger", "caution"; empty for none.
QString riskKey(Risk risk);

// The table once: {"columns": [{"header", "number"}], "levels": [{"risk",
// "name", "colour", "rules"}]}. A number column is right aligned; a level is
// the colour of its cells and its line of the legend.
QJsonObject table();

// A PC's row: {"name", "cells": [{"text", "risk"}], "problem"}, each cell as
// the desk shows it, "risk" only on a cell that takes a level.
QJsonObject row(const PcOverview &pc);

// The seats of the server's status by name: [{"name", "connected"}].
QJsonArray seats(const SeatStatus &status);

}
