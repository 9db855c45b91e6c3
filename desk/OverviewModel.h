#pragma once

#include "room/PcOverview.h"

#include <QAbstractTableModel>
#include <QList>

// The class overview for the desk's table: one row per PC, the columns of
// OverviewTable, risky cells coloured, sorted by each column's sort key.
class OverviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What SortRole gives: counts and yen as numbers, so that 10 comes after 9.
    static constexpr int SortRole = Qt::UserRole;

    explicit OverviewModel(QObject *parent = nullptr);

    void setPcs(const QList<PcOverview> &pcs);
    const QList<PcOverview> &pcs() const { return m_pcs; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<PcOverview> m_pcs;
};
