#pragma once

#include "lesson/ScenarioFunnel.h"

#include <QGraphicsView>

// The chain's tree drawn (ChainLayout): the teacher on the left with an
// arrow to each PC under it, each PC a box, an arrow from the PC that sent
// the chain on to each PC it reached with the time from the teacher's first
// send, dashed when it goes back up the tree. Each arrow's item holds
// "from→to" as its data, the teacher's named "先生".
class ChainTreeView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit ChainTreeView(QWidget *parent = nullptr);

    void showChain(const ChainTree &chain);

    // The text of the arrows' items, as drawn.
    QStringList arrows() const;

    static QString teacherName();
};
