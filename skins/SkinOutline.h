#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>

// The phone body is drawn on a ground of the picture's own key colour, the
// colour of its bottom-left pixel. That ground must vanish from the desktop.
// A picture may be drawn for a high-resolution screen: its device pixel ratio
// says how many of its pixels make one pixel of the window.
namespace SkinOutline {

QColor keyColour(const QImage &body);

// The body picture with its key-coloured ground made transparent, so that the
// window colour shows there.
QImage withGroundLeftOut(const QImage &body);

// The part of a window of the given size that the body covers: everything else
// shows the window colour, and the window is see-through and click-through there.
// A window's part is given in window pixels; a window pixel belongs to the body
// only when every picture pixel the screen shows in its place is body, so that
// at any scale no ground shows inside the outline.
QRegion bodyRegion(const QImage &body, QSize windowSize);

// The device pixel at which window pixel `edge` begins at the given scale: Qt
// rounds each edge of a window's shape to the nearest device pixel. Window
// pixel p shows device pixels [deviceEdge(p), deviceEdge(p + 1)).
int deviceEdge(int edge, qreal scale);

}
