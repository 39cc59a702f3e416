// The typed reveal of a reply: a few characters a step, paced by the typing speed, then committed.
#include "app/NoraviHomePageState.h"
#include "exchange/RevealPause.h"

#include <QElapsedTimer>

namespace noravi {

namespace {

constexpr qint64 maxRevealPauseMs = 3'600'000;

} // namespace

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
    RevealPause pause;
    reveal->pause = &pause;
    struct PauseLink {
        RevealInFlight& reveal;
        ~PauseLink() { reveal.pause = nullptr; }
    } link{*reveal};
    // A timer wakes up to a millisecond late, and over thousands of pauses of a few milliseconds that adds
    // up: the difference is carried over to the next pause, at most one pause's worth at a time.
    QElapsedTimer paused;
    qint64 lateNs = 0;
    for (qsizetype shown = 0; shown < length; shown += revealStepUnits) {
        if (!self || !m_attached || reveal->committed)
            co_return;
        setTypingText(text.left(std::min(shown + revealStepUnits, length)));
        if (shown % revealScrollUnits == 0)
            scrollChatToBottom();
        // Read at every step, so a change of the setting applies from the next pause on. A stored value
        // of any size is applied; past an hour it is held there, within what a timer can count.
        const qint64 speedNs = std::clamp<qint64>(m_typingSpeed, 0, maxRevealPauseMs) * 1'000'000;
        lateNs = std::clamp(lateNs, -speedNs, speedNs);
        const std::chrono::milliseconds wait((speedNs - lateNs + 500'000) / 1'000'000);
        paused.start();
        co_await pause.wait(wait);
        lateNs += paused.nsecsElapsed() - speedNs;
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
