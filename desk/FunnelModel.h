#pragma once

#include "lesson/ScenarioFunnel.h"
#include "room/OverviewTable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// A scenario's funnel for the desk's table: a row per PC it was sent to,
// with the time from the mail's arrival to each step, then the class totals;
// the same texts as the CSV and the PDF (FunnelCsv). A PC's row is coloured
// by the furthest step it took: following the lure worries, giving it data
// or sending the chain on is a danger.
class FunnelModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FunnelModel(QObject *parent = nullptr);

    void setFunnel(const ScenarioFunnel &funnel);
    const ScenarioFunnel &funnel() const { return m_funnel; }

    // How far the PC went, as its row's colour says.
    static Risk riskOf(const FunnelRow &row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ScenarioFunnel m_funnel;
    QStringList m_headers;
    QList<QStringList> m_rows;  // the PCs', then the totals
};
