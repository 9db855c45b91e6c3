/*
 * Cuts the wanted size to the available area and centres it.
 */
#include "desk/WindowPlace.h"

namespace WindowPlace {

QRect firstPlace(const QRect &available, const QSize &wanted)
{
    QRect place(QPoint(), wanted.boundedTo(available.size()));
    place.moveCenter(available.center());
    return place;
}

}
