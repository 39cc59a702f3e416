// The typed reveal of a reply: a few characters a step, paced by the typing speed, then committed.
#include "app/NoraviHomePageState.h"

#include <QCoroTimer>
#include <QTimer>

namespace noravi {

QCoro::Task<> NoraviHomePageState::typeAssistantResponse(ConversationPtr conversation, QString reply) {
    if (!m_attached)
        co_return;
    QPointer<NoraviHomePageState> self(this);
    auto reveal = std::make_shared<RevealInFlight>(RevealInFlight{std::move(conversation), std::move(reply)});
    m_reveal = reveal;
    setTyping(true);
    setTypingText(QString());

    const QString& text = reveal->reply;
    const qsizetype length = text.size();
    // A precise timer: the pause is a few milliseconds, and a coarse one may stretch it by a twentieth.
    QTimer pause;
    pause.setSingleShot(true);
    pause.setTimerType(Qt::PreciseTimer);
    for (qsizetype shown = 0; shown < length; shown += revealStepUnits) {
        if (!self || !m_attached || reveal->committed)
            co_return;
        setTypingText(text.left(std::min(shown + revealStepUnits, length)));
        if (shown % revealScrollUnits == 0)
            scrollChatToBottom();
        // Read at every step, so a change of the setting applies from the next pause on.
        pause.start(std::chrono::milliseconds(std::max<qint64>(0, m_typingSpeed)));
        co_await pause;
    }
    if (!self || !m_attached || reveal->committed)
        co_return;
    m_reveal.reset();
    commitReveal(*reveal);
    auto saving = saveHistory();
    co_await std::move(saving);
    if (!self || !m_attached)
        co_return;
    scrollChatToBottom();
}

void NoraviHomePageState::commitReveal(RevealInFlight& reveal) {
    reveal.committed = true;
    const ConversationPtr& conversation = reveal.conversation;
    conversation->messages.append(ChatMessage{reveal.reply, false, {}, {}, {}});
    conversation->updatedAt = Timestamp::now();
    moveConversationToTop(conversation->id);
    m_conversations->notifyChanged(conversation);
    m_messages->notifyAppended(conversation);
    setTypingText(QString());
    setTyping(false);
    setCurrentConversationId(conversation->id);
}

} // namespace noravi
