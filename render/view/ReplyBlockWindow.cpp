/*
 * Shows the source's rows from `m_first` up to `m_end` as rows starting at 0, reading each value
 * through to the source. `setRange` moves the run by signalling rows in and out, while inserted or
 * removed rows in the source reset the whole run. The limits are moved between the begin and end
 * calls, since `rowCount` is computed from them. The wanted range stays stored unclamped, so a
 * source that grows can fill it later.
 */
#include "render/view/ReplyBlockWindow.h"

#include "render/view/ReplyBlockModel.h"

namespace noravi {

namespace {

// Set well apart from the source's roles, which count up from `Qt::UserRole + 1`, because `data`
// answers this one before asking the source.
constexpr int rowRole = Qt::UserRole + 1000;

} // namespace

void ReplyBlockWindow::setSource(ReplyBlockModel* source) {
    if (source == m_source)
        return;
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        // Blocks inserted or removed shift the rows of the run: it is built again, a few dozen blocks.
        connect(source, &QAbstractItemModel::rowsInserted, this, &ReplyBlockWindow::sourceRowsChanged);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &ReplyBlockWindow::sourceRowsChanged);
        connect(source, &QAbstractItemModel::modelReset, this, &ReplyBlockWindow::sourceRowsChanged);
        connect(source, &QAbstractItemModel::dataChanged, this, &ReplyBlockWindow::sourceDataChanged);
        connect(source, &QObject::destroyed, this, &ReplyBlockWindow::sourceRowsChanged);
    }
    const int count = sourceCount();
    m_first = std::clamp(m_wantedFirst, 0, count);
    m_end = std::clamp(m_wantedEnd, m_first, count);
    endResetModel();
    emit sourceChanged();
    emit rangeChanged();
}

int ReplyBlockWindow::sourceCount() const {
    return m_source ? m_source->rowCount() : 0;
}

void ReplyBlockWindow::setRange(int first, int end) {
    m_wantedFirst = first;
    m_wantedEnd = end;
    const int count = sourceCount();
    first = std::clamp(first, 0, count);
    end = std::clamp(end, first, count);
    if (first == m_first && end == m_end)
        return;
    // Going from [0, 10) to [20, 30) shares no block, so rows 0 to 9 go and 10 new ones come. An
    // empty run on either side is handled here too, as there is nothing to keep.
    if (end <= m_first || first >= m_end || m_first == m_end || first == end) {
        // Apart from the run shown: all of it goes, the new one comes.
        if (m_end > m_first) {
            beginRemoveRows({}, 0, m_end - m_first - 1);
            m_end = m_first;
            endRemoveRows();
        }
        m_first = m_end = first;
        if (end > first) {
            beginInsertRows({}, 0, end - first - 1);
            m_end = end;
            endInsertRows();
        }
    } else {
        // Moving from [5, 15) to [8, 20) removes rows 0 to 2, which leaves 7, and then inserts
        // rows 7 to 11.
        if (first > m_first) {
            beginRemoveRows({}, 0, first - m_first - 1);
            m_first = first;
            endRemoveRows();
        }
        if (end < m_end) {
            beginRemoveRows({}, end - m_first, m_end - m_first - 1);
            m_end = end;
            endRemoveRows();
        }
        if (first < m_first) {
            beginInsertRows({}, 0, m_first - first - 1);
            m_first = first;
            endInsertRows();
        }
        if (end > m_end) {
            beginInsertRows({}, m_end - m_first, end - m_first - 1);
            m_end = end;
            endInsertRows();
        }
    }
    emit rangeChanged();
}

int ReplyBlockWindow::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_end - m_first;
}

QVariant ReplyBlockWindow::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_source)
        return {};
    // A kept block's answer stays the same when the run moves, as its index falls by as much as
    // `m_first` rises.
    const int row = m_first + index.row();
    if (role == rowRole)
        return row;
    return m_source->data(m_source->index(row), role);
}

QHash<int, QByteArray> ReplyBlockWindow::roleNames() const {
    static const QHash<int, QByteArray> names = [] {
        QHash<int, QByteArray> roles = ReplyBlockModel().roleNames();
        roles.insert(rowRole, "row");
        return roles;
    }();
    return names;
}

void ReplyBlockWindow::sourceRowsChanged() {
    beginResetModel();
    // Clamped from the wanted range, not the shown one: with [10, 30) wanted, 12 blocks show [10,
    // 12), and growing to 40 brings [10, 30) back.
    const int count = sourceCount();
    m_first = std::clamp(m_wantedFirst, 0, count);
    m_end = std::clamp(m_wantedEnd, m_first, count);
    endResetModel();
    emit rangeChanged();
}

void ReplyBlockWindow::sourceDataChanged(const QModelIndex& from, const QModelIndex& to,
                                         const QList<int>& roles) {
    // Source rows 3 to 12 against a run of [5, 10) give 5 to 9, signalled as rows 0 to 4; a change
    // outside the run signals nothing.
    const int top = std::max(from.row(), m_first);
    const int bottom = std::min(to.row(), m_end - 1);
    if (top <= bottom)
        emit dataChanged(index(top - m_first), index(bottom - m_first), roles);
}

} // namespace noravi
