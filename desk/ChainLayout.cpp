#include "desk/ChainLayout.h"

#include <QHash>

namespace ChainLayout {

QList<ChainNode> nodes(const ChainTree &chain)
{
    QList<ChainNode> placed{ChainNode{}};
    QHash<QString, int> depthOf;
    QHash<int, int> countAt;
    const auto place = [&](const QString &name, int depth) {
        if (depthOf.contains(name))
            return;
        depthOf.insert(name, depth);
        placed.append(ChainNode{name, depth, countAt[depth]++});
    };
    for (const QString &name : chain.fromTeacher)
        place(name, 1);
    // A sender not reached before (it was sent the chain outside the lesson's
    // record) stands beside the teacher's PCs.
    for (const ChainEdge &edge : chain.edges) {
        place(edge.from, 1);
        place(edge.to, depthOf.value(edge.from) + 1);
    }
    return placed;
}

}
