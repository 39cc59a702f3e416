#pragma once

#include "store/ConversationListModel.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// `messages`: the messages of the open conversation, or none.
class MessageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the state holder")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        TextRole = Qt::UserRole + 1,
        IsUserRole,
        AttachmentNameRole,
        AttachmentPathRole,
        AttachmentExtensionRole,
        HasAttachmentRole,
        AttachmentIsPdfRole,
        AttachmentIsImageRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return m_conversation ? int(m_conversation->messages.size()) : 0; }
    const ConversationPtr& conversation() const { return m_conversation; }
    // The shared empty list when there is no conversation; never appended to.
    const QList<ChatMessage>& messages() const;

    void setConversation(ConversationPtr conversation);
    // A message was appended to `conversation`; shown when it is the one on screen.
    void notifyAppended(const ConversationPtr& conversation);
    // The message at `row` of `conversation` was replaced, or removed.
    void notifyReplaced(const ConversationPtr& conversation, int row);
    void notifyRemoved(const ConversationPtr& conversation, int row);

signals:
    void countChanged();

private:
    ConversationPtr m_conversation;
    int m_shownCount = 0;
};

} // namespace noravi
