// The state holder's operations on conversations: create, reorder, open, delete, start afresh, clear.
#include "app/NoraviHomePageState.h"
#include "store/ConversationTitle.h"

#include <QCoroSignal>

namespace noravi {

// The conversation enters the list before its id becomes current, so that the id names a listed
// record from the start.
ConversationPtr NoraviHomePageState::createConversation(const QString& titleSeed) {
    const Timestamp now = Timestamp::now();
    auto conversation = std::make_shared<Conversation>();
    conversation->id = QString::number(now.microsSinceEpoch());
    conversation->title = generateTitle(titleSeed);
    conversation->createdAt = now;
    conversation->updatedAt = now;
    m_conversations->prepend(conversation);
    setCurrentConversationId(conversation->id);
    return conversation;
}

void NoraviHomePageState::moveConversationToTop(const QString& id) {
    const int row = m_conversations->indexOf(id);
    // Leaves out both an unknown id, which gives -1, and a conversation that is already first.
    if (row > 0)
        m_conversations->moveToFront(row);
}

void NoraviHomePageState::clearComposerAndSelection() {
    // There may be no composer controller; the attachment and the typing text are reset all the
    // same.
    if (m_composerController)
        m_composerController->clear();
    setSelectedAttachment(std::nullopt);
    setTypingText(QString());
}

void NoraviHomePageState::openConversation(const QString& id) {
    // A refused call leaves the open conversation, the draft and the chosen attachment as they
    // were.
    if (isBusy() || !m_conversations->findById(id))
        return;
    setCurrentConversationId(id);
    clearComposerAndSelection();
    jumpChatToBottom();
}

// The id is taken by value, so it stays readable after the removal even if the caller passed the
// id held by the removed record itself.
QCoro::Task<> NoraviHomePageState::deleteConversationTask(QString id) {
    m_conversations->removeAllWithId(id);
    // Deleting some other conversation leaves the open one open.
    if (m_currentConversationId == id)
        setCurrentConversationId(std::nullopt);
    auto saving = saveHistory();
    co_await std::move(saving);
}

void NoraviHomePageState::newConversation() {
    if (isBusy())
        return;
    setCurrentConversationId(std::nullopt);
    clearComposerAndSelection();
    afterNextFrame([this] {
        // Tested when the callback runs, not when it is queued, because the page can be detached
        // or lose its focus target in between.
        if (m_attached && m_composerFocus)
            m_composerFocus->requestFocus();
    });
}

QCoro::Task<> NoraviHomePageState::clearHistoryTask() {
    // A second call while the question is open leaves at once, so one answer is not acted on
    // twice.
    if (m_conversations->isEmpty() || m_clearConfirmation->isPending())
        co_return;
    // Becomes null when this object is destroyed. After the wait it is tested first, and the
    // condition stops there before a member is read.
    QPointer<NoraviHomePageState> self(this);
    // Without a dialog to ask, the answer is no.
    if (!m_clearConfirmation->hasHost())
        co_return;
    m_clearConfirmation->ask();
    // If a slot has answered during ask, the answered signal is already past and waiting for it
    // would hang.
    if (m_clearConfirmation->isPending()) {
        auto answered = qCoro(m_clearConfirmation, &ConfirmationRequest::answered);
        co_await std::move(answered);
    }
    if (!self || !m_attached || !m_clearConfirmation->wasConfirmed())
        co_return;
    // List, current id and composer are all reset before saveHistory is called, so nothing still
    // points to a cleared conversation while the coroutine waits.
    m_conversations->clear();
    setCurrentConversationId(std::nullopt);
    clearComposerAndSelection();
    auto saving = saveHistory();
    co_await std::move(saving);
}

} // namespace noravi
