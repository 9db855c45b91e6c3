#pragma once

#include "room/ScenarioFunnel.h"

#include <QList>
#include <QString>

// Where the chain's tree places each PC: the teacher at depth 0, the PCs the
// teacher sent it to at depth 1, a PC first reached from a pupil one deeper
// than that pupil; each depth's PCs in the order they were reached. A PC
// reached again keeps its first place: that edge goes back across the tree.
struct ChainNode
{
    QString computerName;  // empty for the teacher
    int depth = 0;
    int place = 0;         // among the PCs of its depth, from 0

    friend bool operator==(const ChainNode &, const ChainNode &) = default;
};

namespace ChainLayout {

// The teacher first, then every PC in the order reached.
QList<ChainNode> nodes(const ChainTree &chain);

}
