/*
 * Draws a chain of passed-on mail as boxes and arrows in a graphics scene. showChain takes the
 * places from ChainLayout, draws each box and remembers its rectangle by PC name, then joins the
 * boxes with arrows. Each arrow's shaft carries its text as item data, which arrows() later reads
 * back from the scene, so the drawing itself is the only record of what was drawn.
 */
#include "desk/ChainTreeView.h"

#include "desk/ChainLayout.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QLineF>
#include <QPolygonF>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal BoxWidth = 150;
constexpr qreal BoxHeight = 54;
// Steps run from one left or top edge to the next: columns leave 260 - 150 = 110 for arrows and
// their times, rows 80 - 54 = 26.
constexpr qreal ColumnStep = 260;
constexpr qreal RowStep = 80;
constexpr int NamePixels = 22;
constexpr int TimePixels = 15;
constexpr int ArrowData = 0;

QString elapsedText(const std::optional<qint64> &seconds)
{
    if (!seconds)
        return QString();
    // Whole minutes, the rest dropped: 59 reads as 59 秒後, 125 as 2 分後. Without a time the text is
    // empty and the arrow gets no label.
    return *seconds < 60 ? u"%1 秒後"_s.arg(*seconds) : u"%1 分後"_s.arg(*seconds / 60);
}

QFont fontOfPixels(int pixels, bool bold)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}

ChainTreeView::ChainTreeView(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setRenderHint(QPainter::Antialiasing);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QString ChainTreeView::teacherName()
{
    return u"先生"_s;
}

void ChainTreeView::showChain(const ChainTree &chain)
{
    QGraphicsScene *drawing = scene();
    drawing->clear();
    // The teacher's box is kept under the empty name, which is how the arrows below find it.
    QHash<QString, QRectF> boxOf;
    for (const ChainNode &node : ChainLayout::nodes(chain)) {
        const QRectF box(node.depth * ColumnStep, node.row * RowStep, BoxWidth, BoxHeight);
        const bool teacher = node.computerName.isEmpty();
        drawing->addRect(box, QPen(Qt::black, 2), teacher ? QColor(0xd0, 0xe4, 0xff) : QColor(Qt::white));
        auto *name = drawing->addSimpleText(teacher ? teacherName() : node.computerName, fontOfPixels(NamePixels, true));
        name->setPos(box.center() - name->boundingRect().center());
        boxOf.insert(node.computerName, box);
    }
    const auto arrow = [&](const QString &from, const QString &to, const QString &time) {
        // An arrow from a box to itself would only cross out its name.
        if (from == to)
            return;
        const QRectF start = boxOf.value(from);
        const QRectF end = boxOf.value(to);
        // Forward to a deeper PC from the box's right side; back to one placed before, from below.
        const bool forward = end.left() > start.left();
        // Matters only for a dashed arrow, which also joins boxes in the same column: it leaves
        // and enters by the edges that face each other.
        const bool above = end.center().y() < start.center().y();
        const QLineF line(forward ? QPointF(start.right(), start.center().y())
                                  : QPointF(start.center().x(), above ? start.top() : start.bottom()),
                          forward ? QPointF(end.left(), end.center().y())
                                  : QPointF(end.center().x(), above ? end.bottom() : end.top()));
        const QPen pen(Qt::black, 2, forward ? Qt::SolidLine : Qt::DashLine);
        auto *shaft = drawing->addLine(line, pen);
        shaft->setData(ArrowData, u"%1→%2"_s.arg(from.isEmpty() ? teacherName() : from, to));
        const qreal angle = qDegreesToRadians(line.angle());
        const QPointF tip = line.p2();
        QPolygonF head;
        // QLineF counts angles anticlockwise while the scene's y grows downwards, hence the
        // opposite signs of the cosine and sine terms. The two corners lie 14 behind the tip, 0.4
        // radians to either side of the shaft.
        head << tip << tip + QPointF(-14 * std::cos(angle - 0.4), 14 * std::sin(angle - 0.4))
             << tip + QPointF(-14 * std::cos(angle + 0.4), 14 * std::sin(angle + 0.4));
        drawing->addPolygon(head, QPen(Qt::black), QBrush(Qt::black));
        if (!time.isEmpty()) {
            auto *label = drawing->addSimpleText(time, fontOfPixels(TimePixels, false));
            label->setPos(line.center() - QPointF(label->boundingRect().width() / 2, label->boundingRect().height() + 2));
        }
    };
    // A second pass, since an arrow needs both its boxes placed.
    for (const ChainNode &node : ChainLayout::nodes(chain)) {
        if (!node.computerName.isEmpty() && node.parent.isEmpty())
            arrow(QString(), node.computerName, QString());
    }
    for (const ChainEdge &edge : chain.edges)
        arrow(edge.from, edge.to, elapsedText(edge.secondsFromFirstSend));
    // Set anew for each chain, because a scene left to find its own rectangle grows but never
    // shrinks.
    drawing->setSceneRect(drawing->itemsBoundingRect().adjusted(-10, -10, 10, 10));
}

QStringList ChainTreeView::arrows() const
{
    QStringList drawn;
    const QList<QGraphicsItem *> items = scene()->items(Qt::AscendingOrder);
    for (const QGraphicsItem *item : items) {
        // Boxes, names, heads and times hold no data and drop out here.
        if (const QString text = item->data(ArrowData).toString(); !text.isEmpty())
            drawn.append(text);
    }
    return drawn;
}
