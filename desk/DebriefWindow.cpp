/*
 * Shows the seat map in large type above a line of totals. showSeats gives the same PCs and steps
 * to the map and to totalsText, so both describe the same moment. Whether names are hidden is
 * state of the map alone; this window only passes it on.
 */
#include "desk/DebriefWindow.h"

#include "desk/RiskLegend.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Readable from the back of a classroom on a 1920 × 1080 projector.
constexpr SeatTile::Sizes ProjectorSizes{40, 52, 24};
constexpr int TitlePixels = 40;
constexpr int TotalsPixels = 28;

// The size is in pixels, not points, so it does not vary with the screen's reported resolution.
QLabel *labelOfPixels(const QString &text, int pixels, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

}

DebriefWindow::DebriefWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_seats(new SeatMapView(ProjectorSizes, this))
    , m_totals(labelOfPixels(QString(), TotalsPixels, this))
{
    setObjectName(u"debriefWindow"_s);
    setWindowTitle(u"授業のふりかえり"_s);
    auto *title = labelOfPixels(u"授業のふりかえり"_s, TitlePixels, this);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_totals->setObjectName(u"debriefTotals"_s);
    m_totals->setTextFormat(Qt::RichText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    // The stretch of 1 gives the map the height that the title and totals leave over.
    layout->addWidget(m_seats, 1);
    layout->addWidget(m_totals);
    // Starts anonymous, before any seats have been handed over.
    setAnonymous(true);
}

void DebriefWindow::showSeats(const SeatMap &map, const QList<PcOverview> &pcs, const QHash<QString, LureSteps> &steps)
{
    m_seats->showSeats(map, pcs, steps);
    m_totals->setText(totalsText(pcs, steps));
}

void DebriefWindow::setAnonymous(bool anonymous)
{
    m_seats->setAnonymous(anonymous);
}

QString DebriefWindow::totalsText(const QList<PcOverview> &pcs, const QHash<QString, LureSteps> &steps)
{
    QList<SeatMark> marked;
    // A PC without an entry in steps is judged with default LureSteps, not left out.
    for (const PcOverview &pc : pcs)
        marked += SeatMarks::seatState(pc, steps.value(pc.computerName)).marks;
    QStringList parts;
    // Goes through all marks, not just those found, so a mark that no PC has is listed with 0.
    for (const SeatMark mark : SeatMarks::all()) {
        // Symbol and meaning are escaped because the label reads this as HTML; the count then
        // fills the remaining %3.
        parts.append(u"<span style=\"border: 1px solid black\">&nbsp;<b>%1</b>&nbsp;</span> %2 <b>%3 人</b>"_s.arg(
            SeatMarks::symbol(mark).toHtmlEscaped(), SeatMarks::meaning(mark).toHtmlEscaped()).arg(marked.count(mark)));
    }
    return parts.join(u"　　"_s) + u"<br>"_s + RiskLegend::levels();
}
