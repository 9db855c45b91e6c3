#pragma once

#include <QPoint>

// The shake of the window when mail arrives: four rounds of an eight-step
// pattern around where the window rests, the last step back at rest.
namespace ArrivalShake {

inline constexpr int IntervalMs = 30;
inline constexpr int Ticks = 32;

// Where the window stands at a tick, relative to its resting place.
QPoint offsetAt(int tick);

// The arrival banner is (re)shown at the start of each round.
bool showsBanner(int tick);

bool isOver(int ticksRun);

}
