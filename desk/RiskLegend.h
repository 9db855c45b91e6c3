#pragma once

#include "room/OverviewTable.h"

#include <QColor>
#include <QString>

// The overview's colours and the legend that explains them, both from the
// room's risk rules, so that what a colour means is said where it is shown.
namespace RiskLegend {

// The background of a cell at the level; white, as on paper, for none.
QColor colour(Risk risk);

// The legend as rich text: each colour, its level and every column that
// takes it, with what the pupil did.
QString text();

// The two colours and their levels only, as rich text: 「赤＝危険　黄＝注意」.
QString levels();

}
