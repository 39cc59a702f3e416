/*
 * Keeps three things in step: the list model, the id of the open conversation, and the message
 * model that shows it. The open conversation is stored only as an id; syncCurrent looks it up
 * again after the id changes or rows are inserted, removed or reset, and hands the result to the
 * message model. Edits go to the shared record first and are then announced to both models.
 * Clearing is a coroutine that waits for an answer from the confirmation request.
 */
#include "store/ConversationList.h"

#include "store/ConfirmationRequest.h"
#include "store/ConversationTitle.h"
#include "store/MessageListModel.h"

#include <QCoroSignal>

namespace noravi {

ConversationList::ConversationList(Lifetime::Guard owner, QObject* parent)
    : QObject(parent), m_owner(std::move(owner)), m_model(new ConversationListModel(this)),
      m_messages(new MessageListModel(this)), m_clearConfirmation(new ConfirmationRequest(this)) {
    // Moves are not connected, since a new order does not change which record the current id
    // names.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ConversationList::syncCurrent);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ConversationList::syncCurrent);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ConversationList::syncCurrent);
}

ConversationPtr ConversationList::current() const {
    // Also null when an id is set but no listed conversation carries it.
    if (!m_currentId)
        return nullptr;
    return m_model->findById(*m_currentId);
}

void ConversationList::setCurrentId(std::optional<QString> id) {
    if (id == m_currentId)
        return;
    m_currentId = std::move(id);
    // Emitted before the sync, so a listener to this signal may still find the former conversation
    // in the message model; currentChanged comes once that has switched.
    emit currentIdChanged();
    syncCurrent();
}

void ConversationList::syncCurrent() {
    ConversationPtr conversation = current();
    if (conversation == m_messages->conversation())
        return;
    m_messages->setConversation(std::move(conversation));
    emit currentChanged();
}

ConversationPtr ConversationList::create(const QString& titleSeed) {
    const Timestamp now = Timestamp::now();
    auto conversation = std::make_shared<Conversation>();
    conversation->id = QString::number(now.microsSinceEpoch());
    conversation->title = generateTitle(titleSeed);
    conversation->createdAt = now;
    conversation->updatedAt = now;
    // Listed before it is made current, because the sync inside setCurrentId finds the record by
    // looking in the model.
    m_model->prepend(conversation);
    setCurrentId(conversation->id);
    return conversation;
}

void ConversationList::moveToTop(const QString& id) {
    const int row = m_model->indexOf(id);
    if (row > 0)
        m_model->moveToFront(row);
}

void ConversationList::record(const ConversationPtr& conversation, ChatMessage message, Placement placement) {
    // The record is written even when it has left the list; the list model then finds no row for
    // it and emits nothing.
    conversation->messages.append(std::move(message));
    conversation->updatedAt = Timestamp::now();
    if (placement == Placement::ToTop)
        moveToTop(conversation->id);
    m_model->notifyChanged(conversation);
    m_messages->notifyAppended(conversation);
}

void ConversationList::replace(const ConversationPtr& conversation, qsizetype index, ChatMessage message,
                               Placement placement) {
    if (index < 0 || index >= conversation->messages.size())
        return;
    conversation->messages[index] = std::move(message);
    conversation->updatedAt = Timestamp::now();
    if (placement == Placement::ToTop)
        moveToTop(conversation->id);
    m_model->notifyChanged(conversation);
    m_messages->notifyReplaced(conversation, int(index));
}

void ConversationList::removeMessage(const ConversationPtr& conversation, qsizetype index) {
    if (index < 0 || index >= conversation->messages.size())
        return;
    // Unlike record and replace, this leaves updatedAt and the place in the list as they were.
    conversation->messages.removeAt(index);
    m_model->notifyChanged(conversation);
    m_messages->notifyRemoved(conversation, int(index));
}

bool ConversationList::rename(const QString& id, const QString& title) {
    const ConversationPtr conversation = m_model->findById(id);
    const QString trimmed = title.trimmed();
    if (!conversation || trimmed.isEmpty() || trimmed == conversation->title)
        return false;
    conversation->title = trimmed;
    m_model->notifyRenamed(conversation);
    emit titleChanged(id);
    return true;
}

void ConversationList::remove(const QString& id) {
    // The row removal already syncs the message model, so for the open conversation currentChanged
    // is emitted before currentIdChanged.
    m_model->removeAllWithId(id);
    if (m_currentId == id)
        setCurrentId(std::nullopt);
}

QCoro::Task<bool> ConversationList::clearIfConfirmed() {
    // Without a dialog to ask, the answer is no.
    if (m_model->isEmpty() || m_clearConfirmation->isPending() || !m_clearConfirmation->hasHost())
        co_return false;
    // Copied into the coroutine's own frame, so that after the wait it can be asked about the
    // owner before any member is touched; the order of the later test matters for the same reason.
    const Lifetime::Guard owner = m_owner;
    m_clearConfirmation->ask();
    // An answer given during ask() has already been signalled, and waiting for the signal then
    // would not end.
    if (m_clearConfirmation->isPending()) {
        auto answered = qCoro(m_clearConfirmation, &ConfirmationRequest::answered);
        co_await std::move(answered);
    }
    if (!owner.attached() || !m_clearConfirmation->wasConfirmed())
        co_return false;
    m_model->clear();
    setCurrentId(std::nullopt);
    co_return true;
}

} // namespace noravi
