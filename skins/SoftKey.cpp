#include "skins/SoftKey.h"

#include <QMouseEvent>

void SoftKey::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a key, a press counts only when released over the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
