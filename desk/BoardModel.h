#pragma once

#include "desk/ListTableModel.h"
#include "room/BoardPosts.h"

enum class BoardColumn { Number, Name, Message, ComputerName, DateTime };
inline constexpr int BoardColumnCount = int(BoardColumn::DateTime) + 1;

// The class board for the desk's table: a row per post in the board file's
// order, numbered from 1, with the PC that wrote it.
class BoardModel : public ListTableModel<BoardPost>
{
    Q_OBJECT

public:
    explicit BoardModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};
