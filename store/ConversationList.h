#pragma once

#include "async/Lifetime.h"
#include "store/ConversationListModel.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

namespace noravi {

class ConfirmationRequest;
class MessageListModel;

// The conversations, which one is open, and the operations on the list: create, reorder, record a
// message, remove, clear after a confirmation.
class ConversationList : public QObject {
    Q_OBJECT
public:
    enum class Placement { Keep, ToTop };

    ConversationList(Lifetime::Guard owner, QObject* parent = nullptr);

    ConversationListModel* model() const { return m_model; }
    // The messages of the open conversation.
    MessageListModel* messages() const { return m_messages; }
    ConfirmationRequest* clearConfirmation() const { return m_clearConfirmation; }

    const std::optional<QString>& currentId() const { return m_currentId; }
    ConversationPtr current() const;
    void setCurrentId(std::optional<QString> id);

    // A new conversation titled after `titleSeed`, first in the list and open.
    ConversationPtr create(const QString& titleSeed);
    void moveToTop(const QString& id);
    // Appends a message and shows it wherever the conversation is on screen.
    void record(const ConversationPtr& conversation, ChatMessage message, Placement placement);
    // Puts `message` in place of the one at `index`, or takes that one out.
    void replace(const ConversationPtr& conversation, qsizetype index, ChatMessage message,
                 Placement placement);
    void removeMessage(const ConversationPtr& conversation, qsizetype index);
    // A new title, without white space at its ends; an empty one keeps the old. True when it changed.
    bool rename(const QString& id, const QString& title);
    void remove(const QString& id);
    // Asks first; true when the list was cleared while the owner is still attached.
    QCoro::Task<bool> clearIfConfirmed();

signals:
    void currentIdChanged();
    void currentChanged();
    void titleChanged(const QString& id);

private:
    // Keeps `messages` on the conversation that the current id names.
    void syncCurrent();

    Lifetime::Guard m_owner;
    ConversationListModel* m_model;
    MessageListModel* m_messages;
    ConfirmationRequest* m_clearConfirmation;
    std::optional<QString> m_currentId;
};

} // namespace noravi
