/*
 * Draws one seat as a framed box: the name on top, a row of marks in the middle, the typed text
 * below. The constructor builds the lasting parts and gives a free seat its final look; for a seat
 * with a PC, show sets the colour, texts and marks and can be called again for each new state.
 */
#include "desk/SeatTile.h"

#include "desk/RiskLegend.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QFont fontOfPixels(QFont font, int pixels, bool bold)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}

SeatTile::SeatTile(const QString &computerName, const Sizes &sizes, QWidget *parent)
    : QFrame(parent)
    , m_computerName(computerName)
    , m_name(new QLabel(this))
    , m_marks(new QWidget(this))
    , m_typed(new QLabel(this))
    , m_markPixels(sizes.markPixels)
{
    setObjectName(u"seatTile"_s);
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A PC's name and what a pupil typed are shown as they are: Qt would
    // take "<img …>" in them for rich text and draw it.
    m_name->setObjectName(u"seatName"_s);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(fontOfPixels(font(), sizes.namePixels, true));
    m_name->setAlignment(Qt::AlignCenter);
    m_typed->setObjectName(u"seatTyped"_s);
    m_typed->setTextFormat(Qt::PlainText);
    m_typed->setFont(fontOfPixels(font(), sizes.detailPixels, false));
    m_typed->setAlignment(Qt::AlignCenter);
    m_typed->setWordWrap(true);
    // Owned by m_marks, from which show fetches it again to refill the row.
    auto *marks = new QHBoxLayout(m_marks);
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(6);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(m_name);
    // The stretch gives spare height to the marks, not to the texts.
    layout->addWidget(m_marks, 1);
    layout->addWidget(m_typed);
    if (computerName.isEmpty()) {
        // A free seat keeps the room's shape, faintly.
        setFrameShadow(QFrame::Plain);
        QPalette faint = palette();
        // A factor of 105 divides the brightness by 1.05, so 240 becomes about 228.
        faint.setColor(QPalette::Window, palette().color(QPalette::Window).darker(105));
        faint.setColor(QPalette::WindowText, palette().color(QPalette::Mid));
        setPalette(faint);
        m_typed->hide();
    }
}

// Hides QWidget::show() for callers that hold a SeatTile; the tile itself becomes visible with its
// parent.
void SeatTile::show(const SeatState &state, const QString &typed, bool anonymous)
{
    if (m_computerName.isEmpty())
        return;
    QPalette coloured = palette();
    coloured.setColor(QPalette::Window, RiskLegend::colour(state.worst));
    // Set together with the background, as the theme's own text colour might be too light to read
    // on it.
    coloured.setColor(QPalette::WindowText, Qt::black);
    setPalette(coloured);
    // Both texts are emptied, not just hidden, so an anonymous tile's labels hold neither.
    m_name->setText(anonymous ? QString() : m_computerName);
    m_typed->setText(anonymous ? QString() : typed);
    m_typed->setVisible(!anonymous && !typed.isEmpty());

    QLayout *marks = m_marks->layout();
    // takeAt hands over the layout item but not its widget, so both are deleted. A stretch has no
    // widget, and deleting null does nothing.
    while (QLayoutItem *item = marks->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *row = static_cast<QHBoxLayout *>(marks);
    // This stretch and the one after the loop centre the marks between them.
    row->addStretch();
    for (const SeatMark mark : state.marks) {
        auto *symbol = new QLabel(SeatMarks::symbol(mark), m_marks);
        symbol->setObjectName(u"seatMark"_s);
        symbol->setToolTip(SeatMarks::meaning(mark));
        symbol->setFont(fontOfPixels(font(), m_markPixels, true));
        symbol->setAlignment(Qt::AlignCenter);
        // Integer arithmetic: 28 pixels give a square of 42 with a corner radius of 7, and 44 give
        // 66 and 11.
        symbol->setFixedSize(m_markPixels * 3 / 2, m_markPixels * 3 / 2);
        symbol->setStyleSheet(u"background: white; color: #202020; border: 2px solid #202020; border-radius: %1px;"_s
                                  .arg(m_markPixels / 4));
        row->addWidget(symbol, 0, Qt::AlignVCenter);
    }
    row->addStretch();
}
