/*
 * Paints a small envelope with a red dot at a fixed place on the status strip.
 */
#include "skins/UnreadMailMark.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

UnreadMailMark::UnreadMailMark(QWidget *statusStrip)
    : QWidget(statusStrip)
{
    setObjectName(u"unreadMailMark"_s);
    setAccessibleName(u"未読メールがあります"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(188, 7, 40, 25);
}

void UnreadMailMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The envelope in the strip's dark ink, on white.
    const QRectF envelope(2.5, 5.5, 30, 18);
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
    painter.setBrush(Qt::white);
    painter.drawRect(envelope);
    QPainterPath flap;
    flap.moveTo(envelope.topLeft());
    // The flap's tip lies at (17.5, 15.5), 10 of the envelope's 18 units down.
    flap.lineTo(envelope.center().x(), envelope.top() + 10);
    flap.lineTo(envelope.topRight());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
    // The red dot of news at its corner.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd0, 0x10, 0x20));
    // The dot covers x 26 to 38 and y 0 to 12, so it stays within the 40 by 25 widget while
    // overlapping the envelope's top right corner.
    painter.drawEllipse(QPointF(32, 6), 6, 6);
}
