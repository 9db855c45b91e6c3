/*
 * Reads a room on a second thread and spreads each result over the desk's tables, charts and
 * panels. Readings start in refresh(), which queues a look with the RoomReader; the looked signal
 * brings the result back to the window's thread, where showLook() hands it out. The room number
 * and the two look flags tie both sides together: a result of a room left meanwhile is dropped,
 * and one look at a time is under way. Menu handlers ask the teacher through a dialog, then call
 * the public methods that do the work. Exports write the data of the last look shown and read
 * nothing anew.
 */
#include "desk/TeacherWindow.h"

#include "ui_TeacherWindow.h"

#include "desk/BoardModel.h"
#include "desk/EmojiFont.h"
#include "desk/GuideWindow.h"
#include "desk/LessonDay.h"
#include "desk/LiveRoom.h"
#include "desk/NewLessonDialog.h"
#include "desk/OverviewModel.h"
#include "desk/OverviewZoom.h"
#include "desk/ReportPdf.h"
#include "desk/RiskLegend.h"
#include "desk/RoomCharts.h"
#include "desk/RoomReader.h"
#include "desk/ScenarioPanel.h"
#include "desk/SeatMapPanel.h"
#include "desk/SeatsPanel.h"
#include "desk/SendScenarioDialog.h"
#include "desk/TimelineModel.h"
#include "desk/WindowPlace.h"
#include "desktop/ErrorBox.h"
#include "lesson/FunnelCsv.h"
#include "lesson/ScenarioFolder.h"
#include "lesson/ScenarioSending.h"
#include "lesson/SeatMarks.h"
#include "platform/AppError.h"
#include "platform/Failures.h"
#include "platform/TextFile.h"
#include "room/LessonArchive.h"
#include "room/LogRecord.h"
#include "room/OverviewCsv.h"
#include "room/OverviewTable.h"
#include "room/RoomCheck.h"
#include "room/RoomFollower.h"
#include "room/TeacherFailure.h"

#include <QChart>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QThread>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// These keys are both written and read below; a changed key forgets the value stored under the old
// one.
const QString LastRoomKey = u"lastRoom"_s;
const QString GeometryKey = u"window/geometry"_s;
const QString ZoomKey = u"window/overviewZoom"_s;
const QString ExportFolderKey = u"exportFolder"_s;
// Wide enough for the overview's columns on a full HD screen, high enough
// for a class; a smaller screen's size.
constexpr QSize FirstSize(1840, 960);
const QString TryAnotherFolder = u"保存先のフォルダーを確かめるか、別のフォルダーを選んでから、もう一度書き出してください"_s;
const QString NoRoomOpen =
    u"教室が開かれていないため、この操作はできませんでした。「ファイル」→「教室を開く…」で教室のフォルダーを選んでください"_s;

// setChart() hands the view the new chart and leaves the old one to the caller, so it is fetched
// before the change and deleted after it.
void replaceChart(QChartView *view, QChart *chart)
{
    QChart *before = view->chart();
    view->setChart(chart);
    delete before;
}

}

// Builds the window with no room open: charts are drawn from the model as it starts, and
// showRoomState() disables what needs a room. openRoom() fills the rest.
TeacherWindow::TeacherWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new Ui::TeacherWindow)
    , m_overview(new OverviewModel(this))
    , m_sortedOverview(new QSortFilterProxyModel(this))
    , m_timeline(new TimelineModel(this))
    , m_board(new BoardModel(this))
    , m_liveRoom(new LiveRoom(this))
    , m_readerThread(new QThread(this))
    , m_reader(new RoomReader)
    , m_seats(new SeatsPanel({}, this))
    , m_scenarioPanel(new ScenarioPanel)
    , m_seatMapPanel(new SeatMapPanel)
    , m_sendScenarioAction(new QAction(u"シナリオを送る…"_s, this))
    , m_sendPreparedAction(new QAction(u"用意したシナリオを送る"_s, this))
{
    EmojiFont::showOnScreen();
    // Qt moves only objects without a parent to another thread, which is why the reader is made
    // with none, unlike the models.
    m_reader->moveToThread(m_readerThread);
    // With no parent to delete it, the reader is deleted as its thread finishes.
    connect(m_readerThread, &QThread::finished, m_reader, &QObject::deleteLater);
    // The signal comes from the reader's thread and this window lives in another, so Qt queues the
    // call: the lambda runs on the window's thread and may use widgets and flags without a lock.
    connect(m_reader, &RoomReader::looked, this, [this](quint64 roomNumber, const RoomLook &look, const LessonFunnels &funnels) {
        // Cleared before anything else, so that a refresh() called from showLook() or below starts
        // a new look instead of only marking one as wanted.
        m_lookAsked = false;
        // If room 1 is being read when room 2 is opened, m_roomNumber is already 2 when the result
        // numbered 1 arrives: it is not shown, and the look that openRoom() wanted is asked for
        // below.
        const bool current = roomNumber == m_roomNumber;
        if (current)
            guarded([this, &look, &funnels] { showLook(look, funnels); });
        // Asked for meanwhile: the files may have changed after this look.
        if (std::exchange(m_lookWanted, false))
            guarded([this] { refresh(); });
        // When a further look was just started, the signal waits for that one, so listeners hear
        // of the settled state only.
        if (current && !m_lookAsked)
            emit roomShown();
    });
    m_readerThread->start();

    m_ui->setupUi(this);
    m_ui->views->addTab(m_seats, u"ブラウザーの席"_s);
    m_sortedOverview->setSourceModel(m_overview);
    // Sorting compares the values the model gives for SortRole, not the text in the cells. Rows of
    // the table are therefore the proxy's rows, not those of m_overview.
    m_sortedOverview->setSortRole(OverviewModel::SortRole);
    m_ui->overviewTable->setModel(m_sortedOverview);
    m_ui->overviewTable->sortByColumn(0, Qt::AscendingOrder);
    m_ui->overviewTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->overviewTable->verticalHeader()->hide();
    // Taken before showZoom() first changes it; later zooms all start from this height.
    m_standardRowHeight = m_ui->overviewTable->verticalHeader()->defaultSectionSize();
    m_zoom = OverviewZoom::validZoom(QSettings().value(ZoomKey, OverviewZoom::Standard));
    showZoom();
    m_ui->timelineTable->setModel(m_timeline);
    m_ui->timelineTable->horizontalHeader()->setStretchLastSection(true);
    m_ui->timelineTable->verticalHeader()->hide();
    m_ui->boardTable->setModel(m_board);
    m_ui->boardTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would set this column back to its contents'
    // width.
    m_ui->boardTable->horizontalHeader()->setSectionResizeMode(int(BoardColumn::Message), QHeaderView::Stretch);
    m_ui->boardTable->verticalHeader()->hide();
    m_ui->legend->setText(RiskLegend::text() + u"<br>行をダブルクリックするとその PC の記録を表示します。"_s);
    m_ui->problemLabel->hide();
    m_ui->billChart->setRenderHint(QPainter::Antialiasing);
    m_ui->visitChart->setRenderHint(QPainter::Antialiasing);
    // This panel and the seat map were made without a parent; adding them as tabs gives them their
    // owner.
    m_ui->views->addTab(m_scenarioPanel, u"シナリオ"_s);
    m_ui->views->addTab(m_seatMapPanel, u"座席表"_s);
    showCharts();
    showRoomState();

    // Handlers may throw AppError, as room() does with no room open, and Qt does not support
    // exceptions leaving a slot, so each runs inside guarded(). The inner lambda copies handler,
    // since it outlives this call.
    const auto onTrigger = [this](QAction *action, void (TeacherWindow::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onTrigger(m_ui->openRoomAction, &TeacherWindow::chooseRoom);
    onTrigger(m_ui->refreshAction, &TeacherWindow::refresh);
    onTrigger(m_ui->exportCsvAction, &TeacherWindow::askExportCsv);
    onTrigger(m_ui->exportPdfAction, &TeacherWindow::askExportPdf);
    onTrigger(m_ui->newLessonAction, &TeacherWindow::askNewLesson);
    onTrigger(m_ui->checkRoomAction, &TeacherWindow::showRoomCheck);
    onTrigger(m_ui->guideAction, &TeacherWindow::showGuide);
    onTrigger(m_ui->aboutAction, &TeacherWindow::showAbout);
    // Quitting goes through close(), so that closeEvent() stores the geometry on this way out too.
    connect(m_ui->quitAction, &QAction::triggered, this, &QWidget::close);
    m_sendScenarioAction->setObjectName(u"sendScenarioAction"_s);
    m_ui->lessonMenu->addAction(m_sendScenarioAction);
    connect(m_sendScenarioAction, &QAction::triggered, this, [this] { guarded([this] { askSendScenario(); }); });
    connect(m_scenarioPanel, &ScenarioPanel::sendAsked, this, [this] { guarded([this] { askSendScenario(); }); });
    // The key works whichever of the desk's windows has the focus: the teacher
    // may be showing the debrief on the projector.
    m_sendPreparedAction->setObjectName(u"sendPreparedAction"_s);
    m_sendPreparedAction->setShortcut(QKeySequence(sendKey()));
    m_sendPreparedAction->setShortcutContext(Qt::ApplicationShortcut);
    // A disabled action ignores its shortcut as well: the key does nothing until
    // showPreparedScenario() enables it.
    m_sendPreparedAction->setEnabled(false);
    m_ui->lessonMenu->addAction(m_sendPreparedAction);
    connect(m_sendPreparedAction, &QAction::triggered, this, [this] { guarded([this] { sendPreparedScenario(); }); });
    // Ctrl and the plus key: "+" on a Japanese keyboard is the ";" key shifted,
    // on an American one the "=" key shifted.
    m_ui->zoomInAction->setShortcuts({QKeySequence(u"Ctrl++"_s), QKeySequence(u"Ctrl+;"_s), QKeySequence(u"Ctrl+="_s)});
    connect(m_ui->zoomInAction, &QAction::triggered, this, [this] { setZoom(OverviewZoom::zoomedIn(m_zoom)); });
    connect(m_ui->zoomOutAction, &QAction::triggered, this, [this] { setZoom(OverviewZoom::zoomedOut(m_zoom)); });
    connect(m_ui->zoomResetAction, &QAction::triggered, this, [this] { setZoom(OverviewZoom::Standard); });
    connect(m_liveRoom, &LiveRoom::mayHaveChanged, this, [this] { guarded([this] { refresh(); }); });
    // A look carries the timeline of one PC only, so choosing another needs a new reading.
    connect(m_ui->timelinePc, &QComboBox::currentTextChanged, this, [this] { guarded([this] { refresh(); }); });
    connect(m_ui->overviewTable, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { guarded([this, index] { showTimelineOfRow(index); }); });

    // With nothing stored, the byte array is empty and restoreGeometry() returns false.
    if (!restoreGeometry(QSettings().value(GeometryKey).toByteArray()))
        placeFirstTime();
}

TeacherWindow::~TeacherWindow()
{
    // A look under way ends before the window's parts go.
    m_readerThread->quit();
    // quit() takes effect only once the reader's current call returns, so this can wait as long as
    // one look takes. Destroying a QThread that still runs would end the program.
    m_readerThread->wait();
    // Frees only the struct of pointers; the widgets are the window's children and go with it.
    delete m_ui;
}

void TeacherWindow::closeEvent(QCloseEvent *event)
{
    QSettings().setValue(GeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

// Uses the available geometry, which leaves out areas such as the taskbar, of the screen the
// window is on.
void TeacherWindow::placeFirstTime()
{
    setGeometry(WindowPlace::firstPlace(screen()->availableGeometry(), FirstSize));
}

// The value passes through validZoom() before it is kept, stored and shown, so m_zoom holds a
// valid zoom whoever calls.
void TeacherWindow::setZoom(int percent)
{
    m_zoom = OverviewZoom::validZoom(percent);
    QSettings().setValue(ZoomKey, m_zoom);
    showZoom();
}

// Starts each time from the window's own font and the standard row height, never from the table's
// present ones; otherwise successive zooms would multiply.
void TeacherWindow::showZoom()
{
    const QFont zoomed = OverviewZoom::zoomedFont(font(), m_zoom);
    m_ui->overviewTable->setFont(zoomed);
    // Set on the header too: a style's own header font would not follow the table's.
    m_ui->overviewTable->horizontalHeader()->setFont(zoomed);
    // Multiplied before divided, as these are integers: taking Standard as 100, a row of 30 at 150
    // percent becomes 4500 / 100 = 45, while 150 / 100 first would give 1 and no zoom.
    m_ui->overviewTable->verticalHeader()->setDefaultSectionSize(m_standardRowHeight * m_zoom / OverviewZoom::Standard);
}

QString TeacherWindow::rememberedRoom()
{
    return QSettings().value(LastRoomKey).toString();
}

// Room::open() comes first, and m_room is assigned only if it succeeds; a failure leaves by
// exception before the settings, the reader or any panel has changed.
void TeacherWindow::openRoom(const QString &folder)
{
    failingAs(m_room ? u"教室を開けませんでした（前の教室を表示したままです）"_s : u"教室を開けませんでした"_s,
              u"「ファイル」→「教室を開く…」で、data フォルダーが入っているフォルダーを選んでください"_s,
              [&] { m_room = Room::open(folder); });
    QSettings().setValue(LastRoomKey, m_room->root());
    // Raised before the reader hears of the room, so that a look still under way for the old one
    // is recognised as outdated.
    const quint64 roomNumber = ++m_roomNumber;
    // The reader gets its own copy of the Room, as m_room belongs to this thread. Queued calls run
    // in order, so follow() comes before the look that refresh() asks for below.
    QMetaObject::invokeMethod(m_reader, [reader = m_reader, roomNumber, room = *m_room] { reader->follow(roomNumber, room); });
    m_liveRoom->watch(m_room->dataDir());
    m_seats->setRoom(m_room->root(), m_room->isArchive());
    // A scenario prepared in the room before must not be sent into this one by the key.
    m_prepared.reset();
    showPreparedScenario();
    m_seatMapPanel->setRoom(*m_room);
    showRoomState();
    refresh();
}

// The gate for methods that need a room: the reference is valid until openRoom() next assigns
// m_room.
const Room &TeacherWindow::room() const
{
    if (!m_room)
        throw AppError(NoRoomOpen);
    return *m_room;
}

// Reading, exporting and checking need an open room; a new lesson and sending also need one that
// is not an archive, since they write to it. With no room, label and title stay as they are.
void TeacherWindow::showRoomState()
{
    const bool open = m_room.has_value();
    const bool archive = open && m_room->isArchive();
    for (QAction *action : {m_ui->refreshAction, m_ui->exportCsvAction, m_ui->exportPdfAction, m_ui->checkRoomAction})
        action->setEnabled(open);
    m_ui->newLessonAction->setEnabled(open && !archive);
    m_sendScenarioAction->setEnabled(open && !archive);
    m_scenarioPanel->setSendingAllowed(open && !archive);
    if (!open)
        return;
    const QString kind = archive ? u"保存した授業（読み取り専用）"_s : u"教室"_s;
    m_ui->roomLabel->setText(kind + u": "_s + m_room->root());
    // The application's name follows, added by the window system's title.
    setWindowTitle(m_room->root() + (archive ? u"（読み取り専用）"_s : QString()));
}

// Calls made during a look are gathered into one: three of them set m_lookWanted three times, and
// the looked handler then asks for a single further look.
void TeacherWindow::refresh()
{
    if (!m_room)
        throw AppError(NoRoomOpen);
    // Done on every call, even when the look itself is put off.
    m_seats->refresh();
    const QString timelinePc = m_ui->timelinePc->currentText();
    if (m_lookAsked) {
        // The chosen PC need not be kept, as the later refresh() reads the box again.
        m_lookWanted = true;
        return;
    }
    m_lookAsked = true;
    // The PC's name is read above and passed by value, because widgets may be used on the window's
    // thread only.
    QMetaObject::invokeMethod(m_reader, [reader = m_reader, timelinePc] { reader->look(timelinePc); });
}

// Parts missing from a look, the timeline or the board, leave their tables as they were.
void TeacherWindow::showLook(const RoomLook &look, const LessonFunnels &funnels)
{
    // Kept for the exports and for funnels(), not only for the panels here.
    m_funnels = funnels.funnels;
    m_scenarioPanel->showFunnels(m_funnels);
    m_seatMapPanel->showSeats(look.overview.pcs, SeatMarks::lureSteps(m_funnels));
    m_overview->setPcs(look.overview.pcs);
    // Has to come before the comparison below, as rebuilding the list may change the chosen PC. If
    // PC01 was read but PC02 is now chosen, PC01's records are not shown and a new look is asked
    // for.
    showPcList(look.overview.pcs);
    // A new list may show another PC than the one read: its timeline follows.
    if (look.timeline && look.timeline->computerName != m_ui->timelinePc->currentText())
        refresh();
    else if (look.timeline)
        showTimeline(*look.timeline);
    if (look.board) {
        m_board->setRows(*look.board);
        m_ui->boardTable->resizeRowsToContents();
    }
    // Needs the model's new rows, so it follows setPcs().
    showCharts();
    showProblems(look.problems + funnels.problems);
    statusBar()->showMessage(u"最終更新: %1（PC %2 台）"_s.arg(QDateTime::currentDateTime().toString(u"H:mm:ss"_s))
                                 .arg(look.overview.pcs.size()));
}

// An unchanged list, compared in order, is left alone, so the regular looks do not disturb a box
// the teacher is using.
void TeacherWindow::showPcList(const QList<PcOverview> &pcs)
{
    QStringList names;
    for (const PcOverview &pc : pcs)
        names.append(pc.computerName);
    QStringList listed;
    for (int item = 0; item < m_ui->timelinePc->count(); ++item)
        listed.append(m_ui->timelinePc->itemText(item));
    if (names == listed)
        return;
    const QString shownPc = m_ui->timelinePc->currentText();
    // Clearing and refilling would each report a changed text and so call refresh(); showLook()
    // compares the names itself afterwards.
    const QSignalBlocker quiet(m_ui->timelinePc);
    m_ui->timelinePc->clear();
    m_ui->timelinePc->addItems(names);
    // Chooses the same PC again. In a box that is not editable, a name no longer listed changes
    // nothing and the first PC stays chosen.
    m_ui->timelinePc->setCurrentText(shownPc);
}

void TeacherWindow::showTimeline(const Timeline &timeline)
{
    m_timeline->setRows(timeline.records);
    m_ui->timelineTable->resizeColumnToContents(int(TimelineColumn::DateTime));
    m_ui->timelineTable->resizeColumnToContents(int(TimelineColumn::Title));
    // With 500 records given out of 1200, the label tells that the newest 500 of 1200 are shown;
    // with all given, only the total.
    m_ui->timelineCount->setText(timeline.records.size() < timeline.recordCount
                                     ? u"%1 件のうち新しい %2 件"_s.arg(timeline.recordCount).arg(timeline.records.size())
                                     : u"%1 件"_s.arg(timeline.recordCount));
}

// The index belongs to the sorting proxy, and so does its sibling, so the name is that of the row
// clicked in any sort order. Setting another name triggers refresh() through the box's signal; the
// same name triggers nothing.
void TeacherWindow::showTimelineOfRow(const QModelIndex &index)
{
    const QModelIndex nameCell = index.siblingAtColumn(int(OverviewColumn::ComputerName));
    m_ui->timelinePc->setCurrentText(nameCell.data().toString());
    m_ui->views->setCurrentWidget(m_ui->timelineTab);
}

void TeacherWindow::showCharts()
{
    replaceChart(m_ui->billChart, RoomCharts::billChart(m_overview->pcs()));
    replaceChart(m_ui->visitChart, RoomCharts::visitChart(m_overview->pcs()));
}

// An empty list hides the label, so a problem gone by the next look disappears with it.
void TeacherWindow::showProblems(const QStringList &problems)
{
    m_ui->problemLabel->setVisible(!problems.isEmpty());
    m_ui->problemLabel->setText(u"読み込めないものがあります（表示はそれ以外の分です）:\n"_s
                                + withFullStop(problems.join(u'\n')));
}

// Rows come from the model, not the proxy, so the table's sort order does not reach the file. The
// byte order mark may stand only at the very start, hence none for the funnels.
void TeacherWindow::exportCsv(const QString &path) const
{
    // Each funnel follows the overview after a blank line, as its own table.
    QByteArray csv = overviewCsv(m_overview->pcs(), ByteOrderMark::With);
    for (const ScenarioFunnel &funnel : m_funnels)
        csv += "\r\n" + FunnelCsv::csv(funnel, ByteOrderMark::Without);
    failingAs(u"一覧の CSV を保存できませんでした"_s, TryAnotherFolder, [&] { TextFile::rewrite(path, csv); });
}

void TeacherWindow::exportPdf(const QString &path) const
{
    // Asked for outside failingAs(), so that a missing room is reported as such and not as a PDF
    // that could not be saved.
    const QString roomName = room().root();
    failingAs(u"PDF のレポートを保存できませんでした"_s, TryAnotherFolder,
              [&] { ReportPdf::write(path, roomName, m_overview->pcs(), m_funnels); });
}

// The shortcut, the dialog and the messages all take the key from here, so they cannot disagree.
QString TeacherWindow::sendKey()
{
    return u"F9"_s;
}

void TeacherWindow::sendScenario(const QString &name, const QStringList &computerNames)
{
    // The leading :: reaches the free function; without it the name would mean this method.
    const ScenarioSendingOutcome outcome = ::sendScenario(room(), name, computerNames);
    m_scenarioPanel->setLastSend(u"「%1」を %2 台に送りました（%3）"_s.arg(name)
                                     .arg(outcome.sentTo.size())
                                     .arg(QTime::currentTime().toString(u"H:mm"_s)));
    // The summary and the new reading come before raiseRefusals(), since an exception from it ends
    // the method while some PCs may already have their mail.
    refresh();
    raiseRefusals(name, outcome);
}

void TeacherWindow::prepareScenario(const QString &name, const QStringList &computerNames)
{
    // A scenario prepared before stays ready for the key.
    const QString notDone = m_prepared ? u"シナリオ「%1」を用意できませんでした（%2 キーで送るのは「%3」のままです）"_s.arg(
                                             name, sendKey(), m_prepared->scenario)
                                       : u"シナリオ「%1」を用意できませんでした（%2 キーでは何も送られません）"_s.arg(name, sendKey());
    // Throws when the scenario is not fit to send, so m_prepared is replaced only after the check
    // has passed.
    readyToSend(room(), name, notDone);
    m_prepared = PreparedSend{name, computerNames};
    showPreparedScenario();
}

void TeacherWindow::sendPreparedScenario()
{
    if (!m_prepared)
        return;
    // Taken out before the sending, so a second press of the key finds nothing, and a send that
    // fails is not repeated by pressing again.
    const PreparedSend prepared = *std::exchange(m_prepared, std::nullopt);
    showPreparedScenario();
    sendScenario(prepared.scenario, prepared.computerNames);
}

// Brings the action and the panel's notice in line with m_prepared; to be called after each change
// of it.
void TeacherWindow::showPreparedScenario()
{
    m_sendPreparedAction->setEnabled(m_prepared.has_value());
    if (!m_prepared) {
        m_scenarioPanel->setWaitingSend(QString());
        return;
    }
    // PC names are Latin: a space parts them from the particle.
    const QString toWhom = m_prepared->computerNames.isEmpty() ? u"クラス全員に"_s
                                                               : m_prepared->computerNames.join(u"、"_s) + u" に"_s;
    m_scenarioPanel->setWaitingSend(u"%1 キーを押すと「%2」を"_s.arg(sendKey(), m_prepared->scenario) + toWhom
                                    + u"送ります。"_s);
}

void TeacherWindow::askSendScenario()
{
    // Offers only the PCs that have a mailbox folder in the room, sorted by name.
    QStringList withMailbox = room().computerNamesIn(DataFolder::PerPcFolder::Mailbox);
    withMailbox.sort();
    SendScenarioDialog dialog(ScenarioFolder::names(room()), withMailbox, sendKey(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.sendsAtKey())
        prepareScenario(dialog.scenario(), dialog.computerNames());
    else
        sendScenario(dialog.scenario(), dialog.computerNames());
}

// A failed archiving leaves by exception before refresh(); after a successful one, the views are
// read again.
QString TeacherWindow::startNewLesson(const QString &archiveFolder)
{
    const QString archive = LessonArchive::startNewLesson(room(), archiveFolder, QDateTime::currentDateTime());
    refresh();
    return archive;
}

void TeacherWindow::chooseRoom()
{
    // An empty path means the teacher cancelled, and the room stays.
    const QString folder = QFileDialog::getExistingDirectory(this, u"教室のフォルダー（data を含むフォルダー）"_s,
                                                             m_room ? m_room->root() : QString());
    if (!folder.isEmpty())
        openRoom(folder);
}

void TeacherWindow::askExportCsv()
{
    const QString path = askExportPath(u"一覧を CSV に書き出す"_s, u"授業の一覧"_s, u".csv"_s, u"CSV (*.csv)"_s);
    if (path.isEmpty())
        return;
    // Throws when saving fails, so neither the confirmation nor the remembered folder follows a
    // failed export; the PDF export works the same way.
    exportCsv(path);
    confirmExported(u"一覧の CSV"_s, path);
}

void TeacherWindow::askExportPdf()
{
    const QString path = askExportPath(u"PDF のレポートを作る"_s, u"授業のまとめ"_s, u".pdf"_s, u"PDF (*.pdf)"_s);
    if (path.isEmpty())
        return;
    exportPdf(path);
    confirmExported(u"PDF のレポート"_s, path);
}

QString TeacherWindow::askExportPath(const QString &caption, const QString &stem, const QString &suffix,
                                     const QString &filter)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The last export's folder comes first, then the documents folder, and the home folder if that
    // one does not exist.
    const QString folder =
        QSettings().value(ExportFolderKey, QDir(documents).exists() ? documents : QDir::homePath()).toString();
    const QDate day = LessonDay::lessonDay(room(), m_overview->pcs(), QDate::currentDate());
    return QFileDialog::getSaveFileName(this, caption, QDir(folder).filePath(LessonDay::exportName(stem, day, suffix)),
                                        filter);
}

void TeacherWindow::confirmExported(const QString &what, const QString &path)
{
    const QFileInfo saved(path);
    // Keeps the folder without the file name: for C:/lessons/a.csv it stores C:/lessons.
    QSettings().setValue(ExportFolderKey, saved.absolutePath());
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(),
                             what + u"を保存しました:\n"_s + QDir::toNativeSeparators(saved.absoluteFilePath()));
}

// The guide is made on first use and kept as a child of this window, so later calls show the same
// one where the teacher left it.
void TeacherWindow::showGuide()
{
    if (!m_guide) {
        m_guide = new GuideWindow(this);
        // Moves the top left corner so that the centres meet: with the desk's centre at (900, 500)
        // and a guide of 600 by 400, whose own centre is (299, 199), it goes to (601, 301).
        m_guide->move(geometry().center() - m_guide->rect().center());
    }
    m_guide->show();
    // show() alone would leave a guide that is already open behind other windows.
    m_guide->raise();
    m_guide->activateWindow();
}

// The text is HTML, so the application's name is escaped before it goes in.
void TeacherWindow::showAbout()
{
    QMessageBox::about(this, u"バージョン情報"_s,
                       u"<p><b>%1</b>　バージョン %2</p>"
                       "<p>携帯電話指導用ソフト TavoroLAN の、先生のための画面です。"
                       "授業中のクラスの様子を見て、記録を書き出し、新しい授業を始めます。</p>"
                       "<p>使い方は「ヘルプ」→「先生のためのガイド」（F1）にあります。</p>"_s
                           .arg(QGuiApplication::applicationDisplayName().toHtmlEscaped(), QStringLiteral(TAVORO_VERSION)));
}

void TeacherWindow::askNewLesson()
{
    NewLessonDialog dialog(LessonArchive::defaultArchiveFolder(room()), this);
    const int answer = dialog.exec();
    if (answer == NewLessonDialog::OpenArchivedLesson)
        openRoom(dialog.chosenLesson());
    // A new lesson starts on Accepted alone; every other answer, cancelling among them, ends here.
    if (answer != QDialog::Accepted)
        return;
    const QString archive = startNewLesson(dialog.archiveFolder());
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(),
                             u"この授業の記録を保存しました:\n%1\n\n新しい授業を始められます。"_s.arg(archive));
}

// Checks the room anew on each call, directly on the window's thread and apart from the problems a
// look reports.
void TeacherWindow::showRoomCheck()
{
    const QStringList problems = roomProblems(room());
    if (problems.isEmpty()) {
        QMessageBox::information(this, QGuiApplication::applicationDisplayName(), u"教室に問題はありません。"_s);
        return;
    }
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(),
                         u"教室に %1 件の問題があります:\n\n"_s.arg(problems.size()) + problems.join(u'\n')
                             + u"\n\n授業の前に、これらを学校の管理者に伝えてください。"_s);
}
