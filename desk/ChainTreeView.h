#pragma once

#include "room/ScenarioFunnel.h"

#include <QGraphicsView>

// The chain's tree drawn: the teacher on the left, each PC a box, an arrow
// from the PC that sent the chain on to each PC it reached, with the minutes
// from the teacher's first send. Each arrow's item holds "from→to" as its
// data, the teacher's named "先生".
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
