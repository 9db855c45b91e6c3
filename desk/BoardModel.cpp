/*
 * Answers a table view's questions about the posts that ListTableModel holds. The cell and header
 * switches use the same BoardColumn values, so a new column needs a case in both.
 */
#include "desk/BoardModel.h"

using namespace Qt::StringLiterals;

BoardModel::BoardModel(QObject *parent)
    : ListTableModel(parent)
{
}

int BoardModel::columnCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent gets zero columns.
    return parent.isValid() ? 0 : BoardColumnCount;
}

QVariant BoardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const BoardPost &post = rows().at(index.row());
    switch (BoardColumn(index.column())) {
    // The number is the row's place, not part of the post: row 0 shows 1.
    case BoardColumn::Number: return QString::number(index.row() + 1);
    case BoardColumn::Name: return post.name;
    case BoardColumn::Message: return post.message;
    case BoardColumn::ComputerName: return post.computerName;
    case BoardColumn::DateTime: return post.dateTime;
    }
    return {};
}

QVariant BoardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles keep the base class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return ListTableModel::headerData(section, orientation, role);
    switch (BoardColumn(section)) {
    case BoardColumn::Number: return u"No"_s;
    case BoardColumn::Name: return u"名前"_s;
    case BoardColumn::Message: return u"メッセージ"_s;
    case BoardColumn::ComputerName: return u"書いた PC"_s;
    case BoardColumn::DateTime: return u"日時"_s;
    }
    return {};
}
