#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>

// The phone body is drawn on a ground of the picture's own key colour, the
// colour of its bottom-left pixel. That ground must vanish from the desktop.
namespace SkinOutline {

QColor keyColour(const QImage &body);

// The body picture with its key-coloured ground made transparent, so that the
// window colour shows there.
QImage withGroundLeftOut(const QImage &body);

// The part of a window of the given size that the body covers: everything else
// shows the window colour, and the window is see-through and click-through there.
QRegion bodyRegion(const QImage &body, QSize windowSize);

}
