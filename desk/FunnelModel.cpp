/*
 * Turns a scenario's funnel into table cells. setFunnel keeps the funnel and the texts made from
 * it side by side: data() takes the words from the texts and the colour from the funnel's row of
 * the same index, so both must stay in the same order.
 */
#include "desk/FunnelModel.h"

#include "desk/RiskLegend.h"
#include "lesson/FunnelCsv.h"

#include <QBrush>
#include <QFont>

FunnelModel::FunnelModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FunnelModel::setFunnel(const ScenarioFunnel &funnel)
{
    // A full reset, as the headers, and with them the number of columns, come from the funnel too.
    beginResetModel();
    m_funnel = funnel;
    m_headers = FunnelCsv::headers(funnel);
    m_rows = FunnelCsv::rows(funnel);
    m_rows.append(FunnelCsv::totalsRow(funnel));
    endResetModel();
}

Risk FunnelModel::riskOf(const FunnelRow &row)
{
    if (row.dataGiven || row.sentOn)
        return Risk::Danger;
    return row.linkFollowed ? Risk::Caution : Risk::None;
}

int FunnelModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_headers.isEmpty() ? 0 : int(m_rows.size());
}

int FunnelModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant FunnelModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The totals follow the PCs: with 3 PCs they are row 3. They have no row in the funnel, so the
    // colour must not be looked up for them.
    const bool totals = index.row() == int(m_funnel.rows.size());
    switch (role) {
    case Qt::DisplayRole: return m_rows.at(index.row()).value(index.column());
    case Qt::BackgroundRole:
        if (totals)
            return {};
        if (const Risk risk = riskOf(m_funnel.rows.at(index.row())); risk != Risk::None)
            return QBrush(RiskLegend::colour(risk));
        return {};
    case Qt::FontRole:
        if (totals) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default: return {};
    }
}

QVariant FunnelModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
