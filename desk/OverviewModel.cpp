/*
 * Presents the PCs as a table whose texts, sort keys and risks come from OverviewTable, while the
 * model itself holds only the list. setPcs either resets the model or reports changed values,
 * depending on whether the rows still stand for the same PCs.
 */
#include "desk/OverviewModel.h"

#include "desk/RiskLegend.h"
#include "room/OverviewTable.h"

#include <QBrush>

OverviewModel::OverviewModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void OverviewModel::setPcs(const QList<PcOverview> &pcs)
{
    // The PCs of a room only come and go between lessons: a refresh of the
    // same PCs changes values only, which keeps the view's selection.
    const bool samePcs = pcs.size() == m_pcs.size()
                      && std::equal(pcs.begin(), pcs.end(), m_pcs.begin(), [](const PcOverview &a, const PcOverview &b) {
                             // Compares names in order, so the same PCs in another order count as
                             // different. The size is tested first because this form of std::equal
                             // reads as many items from m_pcs as pcs has.
                             return a.computerName == b.computerName;
                         });
    if (!samePcs) {
        beginResetModel();
        m_pcs = pcs;
        endResetModel();
        return;
    }
    m_pcs = pcs;
    // An empty table has no corner cells to name in the signal.
    if (!m_pcs.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int OverviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pcs.size());
}

int OverviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : OverviewColumnCount;
}

QVariant OverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const PcOverview &pc = m_pcs.at(index.row());
    const auto column = OverviewColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return OverviewTable::shownText(pc, column);
    // A role of its own lets numbers sort by value: 9 before 10, where their texts would sort the
    // other way.
    case SortRole:
        return OverviewTable::sortKey(pc, column);
    case Qt::ToolTipRole:
        return pc.problem.isEmpty() ? QVariant() : QVariant(pc.problem);
    case Qt::TextAlignmentRole:
        // The sort key's type decides the alignment: cells with a whole-number key go to the
        // right, the others keep the view's default.
        return OverviewTable::sortKey(pc, column).typeId() == QMetaType::LongLong
                 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole: {
        // Risk is judged per cell, so one row may have coloured and plain cells side by side.
        const Risk risk = OverviewTable::risk(pc, column);
        return risk == Risk::None ? QVariant() : QVariant(QBrush(RiskLegend::colour(risk)));
    }
    default:
        return {};
    }
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return OverviewTable::shownHeader(OverviewColumn(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}
