#pragma once

#include <QList>

namespace noravi {

// The heights of a column of blocks, with the top of any block and the block at any depth in logarithmic
// time, so that a reply of a hundred thousand blocks can change one height and ask where everything stands
// at every frame.
class BlockHeightSums {
public:
    void assign(const QList<double>& heights);
    qsizetype size() const { return m_heights.size(); }
    double height(qsizetype i) const { return m_heights[i]; }
    void set(qsizetype i, double height);
    // The sum of the heights above block i (i may be size(): the whole height).
    double top(qsizetype i) const;
    double total() const { return top(size()); }
    // The block whose extent holds y: the first when y is above the top, the last when it is past the end;
    // -1 when there are none.
    qsizetype blockAt(double y) const;

private:
    QList<double> m_heights;
    // Fenwick tree over m_heights, one-based.
    QList<double> m_tree;
};

} // namespace noravi
