#pragma once

#include "lesson/ScenarioFunnel.h"

#include <QList>
#include <QString>

// Where the chain's tree places each PC, read left to right: the teacher
// at depth 0; a PC that a pupil passed the chain to hangs under the first
// pupil who did (even when the teacher's mail reached it too), one deeper;
// every other PC the teacher sent it to sits at depth 1. A parent is on the
// row of its first child, each further child a row lower, so that each
// pupil's part of the tree reads as one block. An edge back to a PC already
// above in the tree (a chain that came round) changes no place.
struct ChainNode
{
    QString computerName;  // empty for the teacher
    QString parent;        // empty for the teacher and the PCs under it
    int depth = 0;
    int row = 0;

    friend bool operator==(const ChainNode &, const ChainNode &) = default;
};

namespace ChainLayout {

// The teacher first, then every PC in the tree's order, top to bottom.
QList<ChainNode> nodes(const ChainTree &chain);

}
