/*
 * Turns a running tick count, never negative, into a window offset by going round one fixed
 * pattern.
 */
#include "phone/ArrivalShake.h"

#include <array>

namespace ArrivalShake {

namespace {
constexpr int Step = 15;
constexpr std::array<QPoint, 8> Pattern = {
    QPoint(Step, -Step), QPoint(0, 0), QPoint(-Step, Step), QPoint(0, 0),
    QPoint(-Step, -Step), QPoint(0, 0), QPoint(Step, Step), QPoint(0, 0),
};

int phaseOf(int tick)
{
    // Tick 10 gives phase 2, the offset (-15, 15); phase 0 comes at ticks 0, 8, 16 and 24.
    return tick % int(Pattern.size());
}
}

QPoint offsetAt(int tick)
{
    return Pattern.at(phaseOf(tick));
}

bool showsBanner(int tick)
{
    return phaseOf(tick) == 0;
}

bool isOver(int ticksRun)
{
    return ticksRun >= Ticks;
}

}
