#pragma once

#include "desk/ListTableModel.h"
#include "room/LogRecord.h"

enum class TimelineColumn { DateTime, Title, Detail };
inline constexpr int TimelineColumnCount = int(TimelineColumn::Detail) + 1;

// A PC's timeline for the desk's table: a row per log record, in the log's
// order, its text as stored.
class TimelineModel : public ListTableModel<LogRecord>
{
    Q_OBJECT

public:
    explicit TimelineModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};
