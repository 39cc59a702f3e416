/*
 * Holds a table's rows and, when given the full list again, changes only what differs by position:
 * rows present in both lists are compared and updated in place, then the end is extended or cut.
 * Views hear of each step through the model's signals, and `rowsChanged` comes last.
 */
#include "render/view/ReplyTableRows.h"

#include <algorithm>

namespace noravi {

int ReplyTableRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReplyTableRows::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case CellsRole:
        return m_rows[index.row()];
    case HeaderRole:
        return index.row() == 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReplyTableRows::roleNames() const {
    return {{CellsRole, "cells"}, {HeaderRole, "header"}};
}

QVariantList ReplyTableRows::rows() const {
    QVariantList out;
    for (const QStringList& row : m_rows)
        out.append(row);
    return out;
}

void ReplyTableRows::setRows(const QVariantList& rows) {
    QList<QStringList> next;
    next.reserve(rows.size());
    for (const QVariant& row : rows)
        next.append(row.toStringList());
    if (next == m_rows)
        return;
    const int shorter = int(std::min(m_rows.size(), next.size()));
    for (int i = 0; i < shorter; ++i) {
        if (m_rows[i] != next[i]) {
            m_rows[i] = next[i];
            // Only the cells are named: the header role depends on the position alone, which an
            // update in place does not alter.
            emit dataChanged(index(i), index(i), {CellsRole});
        }
    }
    if (next.size() > m_rows.size()) {
        // From 3 rows to 5 this announces rows 3 to 4; from 5 to 3 the other branch drops the same
        // two.
        beginInsertRows({}, int(m_rows.size()), int(next.size() - 1));
        for (qsizetype i = m_rows.size(); i < next.size(); ++i)
            m_rows.append(next[i]);
        endInsertRows();
    } else if (next.size() < m_rows.size()) {
        beginRemoveRows({}, int(next.size()), int(m_rows.size() - 1));
        m_rows.resize(next.size());
        endRemoveRows();
    }
    emit rowsChanged();
}

} // namespace noravi
