/*
 * Presents a list of shared conversation records to Qt's views, where rows follow the order of
 * m_items. Each structural change is wrapped in the matching begin and end calls, and countChanged
 * follows once the model is consistent again. The contents of a record are changed elsewhere
 * through the shared pointer, so whoever does that must call a notify method afterwards for the
 * row to refresh.
 */
#include "store/ConversationListModel.h"

namespace noravi {

int ConversationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ConversationListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Conversation& c = *m_items[index.row()];
    switch (role) {
    case IdRole:
        return c.id;
    case TitleRole:
    case Qt::DisplayRole:
        return c.title;
    case MessageCountRole:
        return int(c.messages.size());
    }
    return {};
}

QHash<int, QByteArray> ConversationListModel::roleNames() const {
    return {{IdRole, "conversationId"}, {TitleRole, "title"}, {MessageCountRole, "messageCount"}};
}

ConversationPtr ConversationListModel::findById(const QString& id) const {
    const int row = indexOf(id);
    return row < 0 ? nullptr : m_items[row];
}

// A linear search that gives the first match, or -1; with duplicate ids the upper row wins.
int ConversationListModel::indexOf(const QString& id) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->id == id)
            return i;
    return -1;
}

void ConversationListModel::prepend(ConversationPtr conversation) {
    beginInsertRows({}, 0, 0);
    m_items.prepend(std::move(conversation));
    endInsertRows();
    emit countChanged();
}

void ConversationListModel::replaceAll(QList<ConversationPtr> conversations) {
    beginResetModel();
    m_items = std::move(conversations);
    endResetModel();
    emit countChanged();
}

int ConversationListModel::removeAllWithId(const QString& id) {
    int removed = 0;
    // Runs from the end so that a removal does not shift the rows still to be visited: with
    // matches at rows 1 and 3, row 3 goes first and row 1 keeps its number.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        if (m_items[i]->id != id)
            continue;
        beginRemoveRows({}, i, i);
        m_items.removeAt(i);
        endRemoveRows();
        ++removed;
    }
    if (removed > 0)
        emit countChanged();
    return removed;
}

void ConversationListModel::moveToFront(int row) {
    // Row 0 must be refused as well, since beginMoveRows does not accept a move of a row onto
    // itself.
    if (row <= 0 || row >= m_items.size())
        return;
    beginMoveRows({}, row, row, {}, 0);
    m_items.move(row, 0);
    endMoveRows();
}

void ConversationListModel::clear() {
    if (m_items.isEmpty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
    emit countChanged();
}

void ConversationListModel::notifyChanged(const ConversationPtr& conversation) {
    // Matches the pointer, not the id, so a record that is no longer listed gives -1 and no
    // signal.
    const int row = int(m_items.indexOf(conversation));
    if (row >= 0)
        emit dataChanged(index(row), index(row), {MessageCountRole});
}

void ConversationListModel::notifyRenamed(const ConversationPtr& conversation) {
    const int row = int(m_items.indexOf(conversation));
    if (row >= 0)
        emit dataChanged(index(row), index(row), {TitleRole});
}

std::vector<Conversation> ConversationListModel::snapshot() const {
    std::vector<Conversation> copy;
    copy.reserve(std::size_t(m_items.size()));
    // Each copy shares its strings and message list with the live record until one side changes,
    // so later edits do not show in the snapshot.
    for (const ConversationPtr& c : m_items)
        copy.push_back(*c);
    return copy;
}

} // namespace noravi
