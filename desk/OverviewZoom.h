#pragma once

#include <QFont>
#include <QList>
#include <QVariant>

// The overview's zoom for a projector, in percent of the desk's own size,
// moved a step at a time as a browser's is.
namespace OverviewZoom {

inline constexpr int Standard = 100;

// Every step, from the smallest to the largest.
QList<int> steps();

// The next step up or down; the end steps stay.
int zoomedIn(int percent);
int zoomedOut(int percent);

// A remembered zoom as a step: the nearest one, the standard one for
// anything not a number.
int validZoom(const QVariant &remembered);

// font at percent of its size, in the unit it is given in.
QFont zoomedFont(const QFont &font, int percent);

}
