#pragma once

#include "lesson/ScenarioFunnel.h"
#include "room/Room.h"

#include <QMainWindow>
#include <QStringList>

#include <optional>

namespace Ui {
class TeacherWindow;
}
class BoardModel;
class GuideWindow;
class LiveRoom;
class OverviewModel;
class QSortFilterProxyModel;
class QThread;
class RoomReader;
class SeatsPanel;
class ScenarioPanel;
class SeatMapPanel;
class TimelineModel;
struct LessonFunnels;
struct PcOverview;
struct RoomLook;
struct Timeline;

// The teacher's desk: the class overview, a PC's timeline, the board, the
// charts, the funnels of the scenarios sent and the seat map of one room,
// kept up to date while the lesson runs; a new lesson, sending a scenario,
// the room check and the exports; the room's seats for browsers, with their
// server and cards. It only reads the room, except for a new lesson, a
// scenario sent, the seat map set and the seats' tokens. It opens where it
// was closed, its overview as large as it was.
class TeacherWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit TeacherWindow(QWidget *parent = nullptr);
    ~TeacherWindow() override;

    // Shows the room at folder and remembers it for the next start; AppError
    // when it is no room, the room shown before staying.
    void openRoom(const QString &folder);

    // Has the room read again, on the reader's thread; roomShown() tells when
    // it is shown. A file that cannot be read is named above the views; the
    // rest is shown.
    void refresh();

    // Sends the room's scenario to the PCs named (the whole class for none)
    // and reads the room again; a mailbox that refused its mail is named in
    // the error box, the others keep theirs.
    void sendScenario(const QString &name, const QStringList &computerNames);
    // Keeps the scenario to be sent when the teacher presses the send key
    // (SendKey); AppError, with nothing kept, when it cannot be read or
    // lacks a page.
    void prepareScenario(const QString &name, const QStringList &computerNames);
    void sendPreparedScenario();
    static QString sendKey();

    const QList<ScenarioFunnel> &funnels() const { return m_funnels; }

    void exportCsv(const QString &path) const;
    void exportPdf(const QString &path) const;

    // Archives the lesson into a new folder in archiveFolder and empties the
    // room's lesson files; the new folder.
    QString startNewLesson(const QString &archiveFolder);

    // The folder remembered from the last run; empty when none.
    static QString rememberedRoom();

    // The overview's zoom in percent (OverviewZoom), remembered for the next start.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);

signals:
    // The room opened last is shown as it was read after the last call of
    // openRoom or refresh.
    void roomShown();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void placeFirstTime();
    void showZoom();
    void chooseRoom();
    void askExportCsv();
    void askExportPdf();
    // The file an export goes to, asked of the teacher in the folder of the
    // last export, named by stem and the lesson's day; empty when cancelled.
    QString askExportPath(const QString &caption, const QString &stem, const QString &suffix, const QString &filter);
    // Says what was saved where, the folder kept for the next export.
    void confirmExported(const QString &what, const QString &path);
    void showGuide();
    void showAbout();
    void askNewLesson();
    void showRoomCheck();
    void showLook(const RoomLook &look, const LessonFunnels &funnels);
    void askSendScenario();
    void showPreparedScenario();
    void showPcList(const QList<PcOverview> &pcs);
    void showTimeline(const Timeline &timeline);
    void showTimelineOfRow(const QModelIndex &index);
    void showCharts();
    void showProblems(const QStringList &problems);
    void showRoomState();
    const Room &room() const;

    Ui::TeacherWindow *m_ui;
    std::optional<Room> m_room;
    OverviewModel *m_overview;
    QSortFilterProxyModel *m_sortedOverview;
    TimelineModel *m_timeline;
    BoardModel *m_board;
    LiveRoom *m_liveRoom;
    QThread *m_readerThread;
    RoomReader *m_reader;
    SeatsPanel *m_seats;
    GuideWindow *m_guide = nullptr;
    ScenarioPanel *m_scenarioPanel;
    SeatMapPanel *m_seatMapPanel;
    QAction *m_sendScenarioAction;
    QAction *m_sendPreparedAction;
    QList<ScenarioFunnel> m_funnels;
    // The scenario waiting for the send key, and to whom (none: the whole class).
    struct PreparedSend
    {
        QString scenario;
        QStringList computerNames;
    };
    std::optional<PreparedSend> m_prepared;
    int m_zoom;
    int m_standardRowHeight;
    quint64 m_roomNumber = 0;  // of the room opened last
    bool m_lookAsked = false;  // a look is on its way
    bool m_lookWanted = false; // another is to follow it
};
