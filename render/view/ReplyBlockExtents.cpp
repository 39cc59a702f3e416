/*
 * Keeps a table of block heights in step with a ReplyBlockModel and answers where a block starts
 * and which block lies at a given height. The model's row signals are mirrored into two parallel
 * lists, the heights in `m_sums` and the flags in `m_measured`, which must hold one entry per
 * model row. Heights start as estimates and `measured` overwrites them one at a time. Each path
 * that alters heights takes the total beforehand and ends in `publish`, which tells the bindings.
 */
#include "render/view/ReplyBlockExtents.h"

#include "render/view/ReplyBlockModel.h"

namespace noravi {

void ReplyBlockExtents::setModel(ReplyBlockModel* model) {
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { inserted(first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { removed(first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) { changed(from.row(), to.row()); });
        connect(model, &QAbstractItemModel::modelReset, this, &ReplyBlockExtents::rebuild);
        // The QPointer is already null when QObject emits `destroyed`, so the rebuild counts no
        // blocks and empties both lists.
        connect(model, &QObject::destroyed, this, &ReplyBlockExtents::rebuild);
    }
    rebuild();
    emit modelChanged();
}

void ReplyBlockExtents::setWidth(qreal width) {
    if (width == m_width)
        return;
    m_width = width;
    rebuild();
    emit widthChanged();
}

void ReplyBlockExtents::setTextScale(qreal scale) {
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    // A `charWidth` of 0 marks the metrics as not taken; the next rebuild or insertion with blocks
    // to guess takes them at the new scale.
    m_metrics = {};
    rebuild();
    emit textScaleChanged();
}

qreal ReplyBlockExtents::top(int row) const {
    return m_sums.top(std::clamp<qsizetype>(row, 0, m_sums.size()));
}

int ReplyBlockExtents::rowAt(qreal y) const {
    return int(m_sums.blockAt(y));
}

void ReplyBlockExtents::measured(int row, qreal height) {
    if (row < 0 || row >= m_sums.size() || height < 0)
        return;
    // Set before the comparison, so a block whose guess was exactly right still counts as measured
    // though nothing is published.
    m_measured[row] = true;
    if (m_sums.height(row) == height)
        return;
    const double before = m_sums.total();
    m_sums.set(row, height);
    publish(before);
}

bool ReplyBlockExtents::isMeasured(int row) const {
    return row >= 0 && row < m_measured.size() && m_measured[row];
}

// Nothing is laid out without a width, and the width comes with the reply's other properties: guessing at
// none would be work thrown away a moment later.
double ReplyBlockExtents::estimate(qsizetype row) const {
    return m_width > 0 ? estimatedBlockHeight(m_model->blocks()[row], m_width, m_metrics) : 0.0;
}

void ReplyBlockExtents::rebuild() {
    const double before = m_sums.total();
    const qsizetype count = m_model ? m_model->blocks().size() : 0;
    if (count > 0 && m_metrics.charWidth == 0)
        m_metrics = replyTextMetrics(m_textScale);
    QList<double> heights(count, 0.0);
    if (m_width > 0)
        for (qsizetype i = 0; i < count; ++i)
            heights[i] = estimate(i);
    m_measured = QList<bool>(count, false);
    m_sums.assign(heights);
    publish(before);
    emit estimatesRenewed();
}

void ReplyBlockExtents::inserted(int first, int last) {
    if (m_metrics.charWidth == 0)
        m_metrics = replyTextMetrics(m_textScale);
    const double before = m_sums.total();
    QList<double> heights;
    heights.reserve(m_model->blocks().size());
    // Heights already known are carried over, so only the new rows are guessed. The model holds
    // its new blocks by the time it signals, so `estimate` can read them.
    for (qsizetype i = 0; i < m_sums.size(); ++i)
        heights.append(m_sums.height(i));
    QList<double> added;
    for (int i = first; i <= last; ++i)
        added.append(estimate(i));
    heights.insert(first, added.size(), 0.0);
    std::copy(added.begin(), added.end(), heights.begin() + first);
    m_measured.insert(first, added.size(), false);
    m_sums.assign(heights);
    publish(before);
}

void ReplyBlockExtents::removed(int first, int last) {
    const double before = m_sums.total();
    QList<double> heights;
    heights.reserve(m_sums.size());
    for (qsizetype i = 0; i < m_sums.size(); ++i)
        if (i < first || i > last)
            heights.append(m_sums.height(i));
    m_measured.remove(first, last - first + 1);
    m_sums.assign(heights);
    publish(before);
}

// A block's text changed: its height is guessed again until it is built and tells it.
void ReplyBlockExtents::changed(int first, int last) {
    const double before = m_sums.total();
    for (int i = std::max(0, first); i <= last && i < m_sums.size(); ++i) {
        m_measured[i] = false;
        m_sums.set(i, estimate(i));
    }
    publish(before);
    // Built blocks have to report again here: their flags were just cleared, and a real height
    // that did not change would otherwise stay replaced by the guess.
    emit estimatesRenewed();
}

void ReplyBlockExtents::publish(double totalBefore) {
    // The revision goes up even when the total holds: heights of 40 and 50 becoming 50 and 40
    // leave the sum at 90 but move the second block's top from 40 to 50.
    ++m_revision;
    emit revisionChanged();
    if (m_sums.total() != totalBefore)
        emit totalHeightChanged();
}

} // namespace noravi
