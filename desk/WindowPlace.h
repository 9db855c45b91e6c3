#pragma once

#include <QRect>
#include <QSize>

// Where a window opens the first time, before it has a place of its own.
namespace WindowPlace {

// wanted, no larger than available, in the middle of available.
QRect firstPlace(const QRect &available, const QSize &wanted);

}
