#include "desk/TimelineModel.h"

using namespace Qt::StringLiterals;

TimelineModel::TimelineModel(QObject *parent)
    : ListTableModel(parent)
{
}

int TimelineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TimelineColumnCount;
}

QVariant TimelineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const LogRecord &record = rows().at(index.row());
    switch (TimelineColumn(index.column())) {
    case TimelineColumn::DateTime: return record.dateTime;
    case TimelineColumn::Title: return record.title;
    case TimelineColumn::Detail: return record.detail;
    }
    return {};
}

QVariant TimelineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return ListTableModel::headerData(section, orientation, role);
    switch (TimelineColumn(section)) {
    case TimelineColumn::DateTime: return u"日時"_s;
    case TimelineColumn::Title: return u"内容"_s;
    case TimelineColumn::Detail: return u"入力・詳細"_s;
    }
    return {};
}
