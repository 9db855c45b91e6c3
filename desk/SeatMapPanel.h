#pragma once

#include "desk/DebriefWindow.h"
#include "lesson/SeatMap.h"
#include "lesson/SeatMarks.h"
#include "room/PcOverview.h"
#include "room/Room.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class SeatMapView;

// The desk's seat map with every detail, the room's seats set from it, and
// the debrief it puts on the projector as a window of its own; the teacher
// hides names and typed texts there with the switch here.
class SeatMapPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SeatMapPanel(QWidget *parent = nullptr);

    // Reads the room's seat map; a map that cannot be read is named above the
    // seats and the PCs are seated in name order meanwhile.
    void setRoom(const Room &room);
    void showSeats(const QList<PcOverview> &pcs, const QHash<QString, LureSteps> &steps);

    // Opens the debrief window, on the second screen when there is one.
    DebriefWindow *showDebrief();
    DebriefWindow *debrief() const { return m_debrief; }

private:
    void editSeats();
    SeatMap shownMap() const;

    std::optional<Room> m_room;
    std::optional<SeatMap> m_map;  // none when the room has set none
    QList<PcOverview> m_pcs;
    QHash<QString, LureSteps> m_steps;
    QLabel *m_problem;
    SeatMapView *m_seats;
    QLabel *m_totals;
    QPushButton *m_edit;
    QCheckBox *m_anonymous;
    QPointer<DebriefWindow> m_debrief;
};
