#pragma once

#include "desk/SeatTile.h"
#include "lesson/SeatMap.h"
#include "lesson/SeatMarks.h"
#include "room/PcOverview.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;

// The room's seats as the teacher and the class see them: a tile per seat,
// laid out as the room is from the front, the PCs without a seat after them.
// Anonymous, it shows no PC's name and nothing a pupil typed.
class SeatMapView : public QWidget
{
    Q_OBJECT

public:
    explicit SeatMapView(const SeatTile::Sizes &sizes, QWidget *parent = nullptr);

    void showSeats(const SeatMap &map, const QList<PcOverview> &pcs, const QHash<QString, LureSteps> &steps);
    void setAnonymous(bool anonymous);
    bool isAnonymous() const { return m_anonymous; }

private:
    void layOut();
    void showStates();

    SeatTile::Sizes m_sizes;
    QGridLayout *m_grid;
    QLabel *m_front;
    QLabel *m_unseatedCaption;
    SeatMap m_map;
    QStringList m_unseated;
    QList<PcOverview> m_pcs;
    QHash<QString, LureSteps> m_steps;
    QHash<QString, SeatTile *> m_tiles;
    bool m_anonymous = false;
};
