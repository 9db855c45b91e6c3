#pragma once

#include "desk/SeatMapView.h"

#include <QWidget>

class QLabel;

// The lesson's debrief for the projector: the seat map in large type, the
// marks' legend and how many pupils did each thing. It shows no PC's name
// and nothing typed while anonymous, which the teacher switches from the
// desk, never from this window, which the class sees.
class DebriefWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DebriefWindow(QWidget *parent = nullptr);

    void showSeats(const SeatMap &map, const QList<PcOverview> &pcs, const QHash<QString, LureSteps> &steps);
    void setAnonymous(bool anonymous);
    bool isAnonymous() const { return m_seats->isAnonymous(); }

    // Each mark's symbol, meaning and how many PCs have it, on one line.
    static QString totalsText(const QList<PcOverview> &pcs, const QHash<QString, LureSteps> &steps);

private:
    SeatMapView *m_seats;
    QLabel *m_totals;
};
