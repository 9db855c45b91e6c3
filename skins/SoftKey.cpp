#include "skins/SoftKey.h"

#include <QMouseEvent>

void SoftKey::mousePressEvent(QMouseEvent *event)
{
    // The press is the key's own, as a push button's is. A label would pass
    // it on to the window, which takes it for the start of a drag: the phone
    // would move, and under a window manager the release, and so the click,
    // would be lost.
    event->accept();
}

void SoftKey::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a key, a press counts only when released over the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
