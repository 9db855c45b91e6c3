/*
 * Turns the chain's sends into a tree with a depth and a row for each PC. The edges first give
 * each PC at most one parent, then PCs without a parent become roots, and a depth-first walk hands
 * out the rows. Roots can be told only after all the edges are in.
 */
#include "desk/ChainLayout.h"

#include <QHash>

#include <functional>

namespace ChainLayout {

QList<ChainNode> nodes(const ChainTree &chain)
{
    QHash<QString, QString> parentOf;
    QHash<QString, QStringList> childrenOf;
    const auto isAncestor = [&parentOf](const QString &name, QString of) {
        for (; !of.isEmpty(); of = parentOf.value(of)) {
            if (of == name)
                return true;
        }
        return false;
    };
    for (const ChainEdge &edge : chain.edges) {
        // The first sender to reach a PC stays its parent. An edge back to an ancestor is refused:
        // after A→B, B→A is skipped, as a loop in parentOf would keep isAncestor from ending.
        if (parentOf.contains(edge.to) || isAncestor(edge.to, edge.from))
            continue;
        parentOf.insert(edge.to, edge.from);
        childrenOf[edge.from].append(edge.to);
    }
    // Under the teacher: the PCs it reached that no pupil did, then senders
    // the record does not tell the teacher reached.
    QStringList roots;
    for (const QString &name : chain.fromTeacher) {
        if (!parentOf.contains(name) && !roots.contains(name))
            roots.append(name);
    }
    for (const ChainEdge &edge : chain.edges) {
        if (!parentOf.contains(edge.from) && !roots.contains(edge.from))
            roots.append(edge.from);
    }

    QList<ChainNode> placed{ChainNode{}};
    int nextRow = 0;
    std::function<void(const QString &, const QString &, int, int)> place =
        [&](const QString &name, const QString &parent, int depth, int row) {
            placed.append(ChainNode{name, parent, depth, row});
            const QStringList children = childrenOf.value(name);
            // Only a leaf moves nextRow on: with leaves B and C under A on row 0, B takes row 0
            // and C row 1.
            if (children.isEmpty())
                nextRow = row + 1;
            for (qsizetype child = 0; child < children.size(); ++child)
                place(children.at(child), name, depth + 1, child == 0 ? row : nextRow);
        };
    for (const QString &root : roots)
        place(root, QString(), 1, nextRow);
    return placed;
}

}
