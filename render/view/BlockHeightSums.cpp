#include "render/view/BlockHeightSums.h"

#include <bit>

namespace noravi {

void BlockHeightSums::assign(const QList<double>& heights) {
    m_heights = heights;
    const qsizetype n = heights.size();
    m_tree = QList<double>(n + 1, 0.0);
    // Each node takes its own height, then hands its sum to its parent: linear, not n log n.
    for (qsizetype i = 1; i <= n; ++i) {
        m_tree[i] += heights[i - 1];
        const qsizetype parent = i + (i & -i);
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

void BlockHeightSums::set(qsizetype i, double height) {
    const double delta = height - m_heights[i];
    if (delta == 0)
        return;
    m_heights[i] = height;
    for (qsizetype k = i + 1; k < m_tree.size(); k += k & -k)
        m_tree[k] += delta;
}

double BlockHeightSums::top(qsizetype i) const {
    double sum = 0;
    for (qsizetype k = i; k > 0; k -= k & -k)
        sum += m_tree[k];
    return sum;
}

qsizetype BlockHeightSums::blockAt(double y) const {
    const qsizetype n = size();
    if (n == 0)
        return -1;
    // Down the tree: the most blocks whose heights together stay at or under y.
    qsizetype at = 0;
    double passed = 0;
    for (qsizetype step = std::bit_floor(std::size_t(n)); step > 0; step >>= 1) {
        const qsizetype next = at + step;
        if (next <= n && passed + m_tree[next] <= y) {
            at = next;
            passed += m_tree[next];
        }
    }
    return std::min(at, n - 1);
}

} // namespace noravi
