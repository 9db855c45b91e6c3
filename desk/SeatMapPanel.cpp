/*
 * Shows the room's seats on the desk and keeps an open debrief window in step with them. The PCs
 * and steps last given to showSeats are stored, so a newly read map or a debrief opened later can
 * be drawn without asking the caller again. After an edit the map goes to its file and comes back
 * through setRoom, so the panel shows what was read, not what the dialog held.
 */
#include "desk/SeatMapPanel.h"

#include "desk/DebriefWindow.h"
#include "desk/SeatMapDialog.h"
#include "desk/SeatMapView.h"
#include "desktop/ErrorBox.h"
#include "platform/AppError.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// In the order name, marks, detail; each is smaller than the struct's own defaults of 34, 44 and
// 20.
constexpr SeatTile::Sizes DeskSizes{20, 28, 14};

}

SeatMapPanel::SeatMapPanel(QWidget *parent)
    : QWidget(parent)
    , m_problem(new QLabel(this))
    , m_seats(new SeatMapView(DeskSizes, this))
    , m_totals(new QLabel(this))
    , m_edit(new QPushButton(u"座席の設定…"_s, this))
    , m_anonymous(new QCheckBox(u"プロジェクターでは名前と入力した内容を隠す"_s, this))
{
    m_problem->setObjectName(u"seatMapProblem"_s);
    // The reason quotes the file, which is the room's, not the program's.
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setStyleSheet(u"color: #a00000;"_s);
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_seats->setObjectName(u"deskSeatMap"_s);
    m_totals->setObjectName(u"deskSeatTotals"_s);
    m_totals->setTextFormat(Qt::RichText);
    m_edit->setObjectName(u"editSeatsButton"_s);
    m_anonymous->setObjectName(u"anonymousSwitch"_s);
    // On from the start, so the projector hides names and typed texts until the teacher unticks
    // it.
    m_anonymous->setChecked(true);
    auto *project = new QPushButton(u"プロジェクターに映す"_s, this);
    project->setObjectName(u"showDebriefButton"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(m_edit);
    top->addWidget(project);
    top->addWidget(m_anonymous);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_problem);
    layout->addWidget(m_seats, 1);
    layout->addWidget(m_totals);

    connect(m_edit, &QPushButton::clicked, this, [this] { guarded([this] { editSeats(); }); });
    connect(project, &QPushButton::clicked, this, &SeatMapPanel::showDebrief);
    connect(m_anonymous, &QCheckBox::toggled, this, [this](bool anonymous) {
        if (m_debrief)
            m_debrief->setAnonymous(anonymous);
    });
}

void SeatMapPanel::setRoom(const Room &room)
{
    m_room = room;
    // Dropped before reading, so that a read that throws leaves no map of the former room behind.
    m_map.reset();
    m_problem->hide();
    m_edit->setEnabled(!room.isArchive());
    try {
        m_map = SeatMapFile::read(room);
    } catch (const AppError &error) {
        m_problem->setText(withFullStop(error.text()) + u"\nPC を名前の順に並べて表示しています。「座席の設定…」で座席を決め直すか、座席表のファイルを直してください。"_s);
        m_problem->show();
    }
    // Redraws with the stored PCs, which stay those of the last showSeats call until the caller
    // passes others.
    showSeats(m_pcs, m_steps);
}

SeatMap SeatMapPanel::shownMap() const
{
    if (m_map)
        return *m_map;
    QStringList names;
    for (const PcOverview &pc : m_pcs)
        names.append(pc.computerName);
    // Reached after a failed read as well as when the room has no map.
    return SeatMapFile::defaultMap(names);
}

void SeatMapPanel::showSeats(const QList<PcOverview> &pcs, const QHash<QString, LureSteps> &steps)
{
    m_pcs = pcs;
    m_steps = steps;
    const SeatMap map = shownMap();
    m_seats->showSeats(map, pcs, steps);
    m_totals->setText(DebriefWindow::totalsText(pcs, steps));
    if (m_debrief)
        m_debrief->showSeats(map, pcs, steps);
}

DebriefWindow *SeatMapPanel::showDebrief()
{
    if (!m_debrief) {
        m_debrief = new DebriefWindow(window());
        // Closing deletes the window and so clears the QPointer; the next call builds a new one,
        // while an open window is only placed and raised again.
        m_debrief->setAttribute(Qt::WA_DeleteOnClose);
        // Set before the seats are drawn, so that names are not drawn first and hidden afterwards.
        m_debrief->setAnonymous(m_anonymous->isChecked());
        m_debrief->showSeats(shownMap(), m_pcs, m_steps);
    }
    // The projector is the screen the desk is not on, when there is one.
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Stays the desk's screen when there is no other; with several others, the last in the list
    // wins.
    QScreen *projector = screen();
    for (QScreen *other : screens) {
        if (other != screen())
            projector = other;
    }
    m_debrief->setGeometry(projector->availableGeometry());
    if (projector != screen())
        m_debrief->showFullScreen();
    else
        m_debrief->show();
    m_debrief->raise();
    return m_debrief;
}

void SeatMapPanel::editSeats()
{
    if (!m_room)
        return;
    QStringList names;
    for (const PcOverview &pc : std::as_const(m_pcs))
        names.append(pc.computerName);
    // Starts from the seats on show, so without a readable map the teacher edits the default one.
    SeatMapDialog dialog(shownMap(), names, SeatMapFile::path(*m_room), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A throw here skips setRoom, and the former seats stay on show.
    SeatMapFile::write(*m_room, dialog.seatMap());
    setRoom(*m_room);
}
