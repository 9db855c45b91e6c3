#pragma once

#include <QAbstractTableModel>
#include <QList>

#include <algorithm>

// A read-only table of a list, a row per item, for the desk's views that show
// a file's lines. New rows replace the old in place: rows come and go at the
// end only, so the view keeps its selection, current cell and scroll position
// while the lesson adds lines.
template <typename Row>
class ListTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<Row> &rows() const { return m_rows; }

    void setRows(const QList<Row> &rows)
    {
        const int before = int(m_rows.size());
        const int after = int(rows.size());
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            m_rows = rows;
            endInsertRows();
        } else if (after < before) {
            beginRemoveRows({}, after, before - 1);
            m_rows = rows;
            endRemoveRows();
        } else {
            m_rows = rows;
        }
        const int kept = std::min(before, after);
        if (kept > 0)
            emit dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

private:
    QList<Row> m_rows;
};
