/*
 * Draws a seat map as a grid of tiles: the front label in row 0, the room's rows below it, then a
 * caption and the PCs without a seat. showSeats stores its data and has layOut rebuild the grid
 * only when the seating changed, then showStates refreshes the tiles in place. The two meet in
 * m_tiles, which layOut fills by computer name and showStates walks.
 */
#include "desk/SeatMapView.h"

#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype ShownTypedValues = 3;

// What a seat lists of a PC's typed data: its first few values.
QString typedText(const TypedData &typed)
{
    // The order decides what survives the cut below: names come first, birthdays last.
    const QStringList values = typed.names + typed.namePairs + typed.phoneNumbers + typed.mailAddresses + typed.birthdays;
    // Five values give the first three joined by slashes and then "ほか 2 件"; min keeps first()
    // within a shorter list.
    QString shown = values.first(std::min(values.size(), ShownTypedValues)).join(u" / "_s);
    if (values.size() > ShownTypedValues)
        shown += u" ほか %1 件"_s.arg(values.size() - ShownTypedValues);
    // A value typed over several lines reads as one on a seat.
    return shown.replace(u'\n', u' ');
}

}

SeatMapView::SeatMapView(const SeatTile::Sizes &sizes, QWidget *parent)
    : QWidget(parent)
    , m_sizes(sizes)
    , m_grid(new QGridLayout(this))
    , m_front(new QLabel(u"前（黒板）"_s, this))
    , m_unseatedCaption(new QLabel(u"座席の決まっていない PC"_s, this))
{
    QFont caption = font();
    caption.setPixelSize(sizes.detailPixels);
    m_front->setFont(caption);
    m_front->setAlignment(Qt::AlignCenter);
    m_unseatedCaption->setFont(caption);
    m_grid->setSpacing(8);
}

void SeatMapView::showSeats(const SeatMap &map, const QList<PcOverview> &pcs, const QHash<QString, LureSteps> &steps)
{
    QStringList names;
    for (const PcOverview &pc : pcs)
        names.append(pc.computerName);
    const QStringList unseated = SeatMapFile::unseated(map, names);
    m_pcs = pcs;
    m_steps = steps;
    // New states alone keep the tiles. The isEmpty test makes the first call lay out even a map
    // equal to the default one in m_map.
    if (map != m_map || unseated != m_unseated || m_tiles.isEmpty()) {
        m_map = map;
        m_unseated = unseated;
        layOut();
    }
    showStates();
}

void SeatMapView::setAnonymous(bool anonymous)
{
    m_anonymous = anonymous;
    showStates();
}

void SeatMapView::layOut()
{
    // Goes by the children, not by m_tiles, because free seats have no entry there. The two labels
    // are kept and placed again below.
    qDeleteAll(findChildren<SeatTile *>(Qt::FindDirectChildrenOnly));
    m_tiles.clear();
    // The grid keeps its rows and their stretch when widgets leave, so rows of a larger former map
    // would go on taking height.
    for (int row = 0; row < m_grid->rowCount(); ++row)
        m_grid->setRowStretch(row, 0);
    m_grid->addWidget(m_front, 0, 0, 1, std::max(1, m_map.columns));
    for (int row = 0; row < m_map.rows; ++row) {
        for (int column = 0; column < m_map.columns; ++column) {
            const QString name = m_map.at(row, column);
            auto *tile = new SeatTile(name, m_sizes, this);
            m_grid->addWidget(tile, row + 1, column);
            m_grid->setRowStretch(row + 1, 1);
            // Without an entry, a free seat is passed over by showStates.
            if (!name.isEmpty())
                m_tiles.insert(name, tile);
        }
    }
    // Four rows of seats fill grid rows 1 to 4, so the caption takes row 5 and the unseated PCs
    // start in row 6; with six columns, index 7 lands in row 7, column 1.
    const int captionRow = m_map.rows + 1;
    m_unseatedCaption->setVisible(!m_unseated.isEmpty());
    m_grid->addWidget(m_unseatedCaption, captionRow, 0, 1, std::max(1, m_map.columns));
    const int columns = std::max(1, m_map.columns);
    for (qsizetype index = 0; index < m_unseated.size(); ++index) {
        auto *tile = new SeatTile(m_unseated.at(index), m_sizes, this);
        m_grid->addWidget(tile, captionRow + 1 + int(index) / columns, int(index) % columns);
        m_grid->setRowStretch(captionRow + 1 + int(index) / columns, 1);
        m_tiles.insert(m_unseated.at(index), tile);
    }
}

void SeatMapView::showStates()
{
    // Holds pointers into m_pcs, which must not change while they are in use.
    QHash<QString, const PcOverview *> pcOfName;
    for (const PcOverview &pc : std::as_const(m_pcs))
        pcOfName.insert(pc.computerName, &pc);
    // A seat whose PC has left no file yet shows it as having done nothing.
    const PcOverview idle;
    for (auto tile = m_tiles.cbegin(); tile != m_tiles.cend(); ++tile) {
        const PcOverview *pc = pcOfName.value(tile.key(), &idle);
        (*tile)->show(SeatMarks::seatState(*pc, m_steps.value(tile.key())), typedText(pc->typed), m_anonymous);
    }
}
