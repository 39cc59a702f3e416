/*
 * Presents the messages of one shared conversation as a flat list. The list itself is changed
 * elsewhere, and the notify methods then tell the views, ignoring conversations other than the one
 * held. m_shownCount is the number of rows the views have been told of, and it changes only
 * between a begin and an end call.
 */
#include "store/MessageListModel.h"

namespace noravi {

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shownCount;
}

// Static, so that the returned reference stays valid without a conversation.
const QList<ChatMessage>& MessageListModel::messages() const {
    static const QList<ChatMessage> empty;
    return m_conversation ? m_conversation->messages : empty;
}

// Without a conversation m_shownCount is 0, so the row check also guards the pointer used below
// it.
QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_shownCount)
        return {};
    const ChatMessage& m = m_conversation->messages[index.row()];
    switch (role) {
    case TextRole:
    case Qt::DisplayRole:
        return m.text;
    case IsUserRole:
        return m.isUser;
    case AttachmentNameRole:
        return m.attachmentName.value_or(QString());
    case AttachmentPathRole:
        return m.attachmentPath.value_or(QString());
    case AttachmentExtensionRole:
        return m.attachmentExtension.value_or(QString());
    case HasAttachmentRole:
        return m.hasAttachment();
    case AttachmentIsPdfRole:
        return m.attachmentIsPdf();
    case AttachmentIsImageRole:
        return m.attachmentIsImage();
    }
    return {};
}

QHash<int, QByteArray> MessageListModel::roleNames() const {
    return {
        {TextRole, "text"},
        {IsUserRole, "isUser"},
        {AttachmentNameRole, "attachmentName"},
        {AttachmentPathRole, "attachmentPath"},
        {AttachmentExtensionRole, "attachmentExtension"},
        {HasAttachmentRole, "hasAttachment"},
        {AttachmentIsPdfRole, "attachmentIsPdf"},
        {AttachmentIsImageRole, "attachmentIsImage"},
    };
}

void MessageListModel::setConversation(ConversationPtr conversation) {
    beginResetModel();
    m_conversation = std::move(conversation);
    m_shownCount = count();
    endResetModel();
    emit countChanged();
}

// Takes the new length from the list, so the message must be in it before this call. With 3 rows
// shown and 5 messages, rows 3 to 4 are announced together, and a second call finds nothing new.
void MessageListModel::notifyAppended(const ConversationPtr& conversation) {
    if (!conversation || conversation != m_conversation)
        return;
    const int total = count();
    if (total <= m_shownCount)
        return;
    beginInsertRows({}, m_shownCount, total - 1);
    m_shownCount = total;
    endInsertRows();
    emit countChanged();
}

void MessageListModel::notifyReplaced(const ConversationPtr& conversation, int row) {
    if (!conversation || conversation != m_conversation || row < 0 || row >= m_shownCount)
        return;
    // No roles are named, so views read all of them again.
    emit dataChanged(index(row), index(row));
}

// Adjusts only the shown count; taking the message out of the list is the caller's part. With 5
// rows shown, row 4 is accepted and row 5 ignored.
void MessageListModel::notifyRemoved(const ConversationPtr& conversation, int row) {
    if (!conversation || conversation != m_conversation || row < 0 || row >= m_shownCount)
        return;
    beginRemoveRows({}, row, row);
    --m_shownCount;
    endRemoveRows();
    emit countChanged();
}

} // namespace noravi
