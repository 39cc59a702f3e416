#include "exchange/TypedReveal.h"

#include "exchange/ChatScrolling.h"
#include "exchange/RevealPause.h"
#include "store/ConversationList.h"
#include "store/HistoryService.h"

#include <QElapsedTimer>
#include <algorithm>

namespace noravi {

namespace {

constexpr qint64 maxRevealPauseMs = 3'600'000;

} // namespace

TypedReveal::TypedReveal(ConversationList* conversations, HistoryService* history, ChatScrolling* scrolling,
                         Lifetime::Guard owner, QObject* parent)
    : QObject(parent), m_conversations(conversations), m_history(history), m_scrolling(scrolling),
      m_owner(std::move(owner)) {
}

TypedReveal::~TypedReveal() {
    end();
}

void TypedReveal::setTyping(bool typing) {
    if (typing == m_typing)
        return;
    m_typing = typing;
    emit typingChanged();
}

void TypedReveal::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

qsizetype TypedReveal::stepUnitsFor(qsizetype remaining, qint64 budgetLeftMs, qint64 stepCostMs) {
    const qint64 steps = std::max<qint64>(1, budgetLeftMs / std::max(stepCostMs, minStepCostMs));
    return std::max<qsizetype>(stepUnits, qsizetype((remaining + steps - 1) / steps));
}

QCoro::Task<> TypedReveal::run(ConversationPtr conversation, QString reply,
                               std::optional<qsizetype> replacing) {
    if (!m_owner.attached())
        co_return;
    const Lifetime::Guard owner = m_owner;
    auto reveal = std::make_shared<InFlight>(InFlight{std::move(conversation), std::move(reply), replacing});
    m_inFlight = reveal;
    setTyping(true);
    setText(QString());

    const QString& text = reveal->reply;
    const qsizetype length = text.size();
    RevealPause pause;
    reveal->pause = &pause;
    struct PauseLink {
        InFlight& reveal;
        ~PauseLink() { reveal.pause = nullptr; }
    } link{*reveal};
    // A timer wakes up to a millisecond late, and over thousands of pauses of a few milliseconds that adds
    // up: the difference is carried over to the next pause, at most one pause's worth at a time.
    QElapsedTimer paused;
    qint64 lateNs = 0;
    // Read at every step, so a change of the setting applies from the next pause on. A stored value of any
    // size is applied; past an hour it is held there, within what a timer can count.
    const auto pauseMs = [this] { return std::clamp<qint64>(m_history->typingSpeed(), 0, maxRevealPauseMs); };
    qsizetype shown = 0;
    qsizetype nextScroll = 0;
    // What the steps so far cost against the budget: each its pause, or a frame, or what it really took
    // when that was longer (a long paragraph laid out again), so that the reveal ends in time either way.
    qint64 spentMs = 0;
    qint64 lastStepMs = 0;
    QElapsedTimer stepping;
    while (shown < length) {
        if (!owner.attached() || reveal->committed)
            co_return;
        if (reveal->showAll) {
            setText(text);
            break;
        }
        const qsizetype step =
            stepUnitsFor(length - shown, revealBudgetMs - spentMs, std::max(pauseMs(), lastStepMs));
        stepping.start();
        qsizetype end = std::min(shown + step, length);
        // A grown step never ends between the halves of a character.
        if (step > stepUnits && end < length && text.at(end - 1).isHighSurrogate())
            ++end;
        setText(text.left(end));
        // Only while the view follows its end: a student who scrolled up to read stays where they are.
        if (shown >= nextScroll) {
            m_scrolling->followBottom();
            nextScroll = (shown / scrollUnits + 1) * scrollUnits;
        }
        shown = end;
        const qint64 speedNs = pauseMs() * 1'000'000;
        lateNs = std::clamp(lateNs, -speedNs, speedNs);
        const std::chrono::milliseconds wait((speedNs - lateNs + 500'000) / 1'000'000);
        paused.start();
        co_await pause.wait(wait);
        lateNs += paused.nsecsElapsed() - speedNs;
        lastStepMs = stepping.elapsed();
        spentMs += std::max({pauseMs(), minStepCostMs, lastStepMs});
    }
    if (!owner.attached() || reveal->committed)
        co_return;
    m_inFlight.reset();
    commit(*reveal);
    auto saving = m_history->save();
    co_await std::move(saving);
    if (!owner.attached())
        co_return;
    m_scrolling->followBottom();
}

void TypedReveal::commit(InFlight& reveal) {
    reveal.committed = true;
    ChatMessage committed{reveal.reply, false, {}, {}, {}};
    const QList<ChatMessage>& messages = reveal.conversation->messages;
    const bool replaces = reveal.replacing && *reveal.replacing >= 0 && *reveal.replacing < messages.size();
    emit committing(replaces ? *reveal.replacing : messages.size());
    if (replaces)
        m_conversations->replace(reveal.conversation, *reveal.replacing, std::move(committed),
                                 ConversationList::Placement::ToTop);
    else
        m_conversations->record(reveal.conversation, std::move(committed),
                                ConversationList::Placement::ToTop);
    setText(QString());
    setTyping(false);
    m_conversations->setCurrentId(reveal.conversation->id);
}

void TypedReveal::commitInFlight() {
    // A reply received in full is not lost because the window closed while it was being revealed: its
    // save is issued before the store closes, which waits for it.
    if (m_owner.attached() && m_inFlight && !m_inFlight->committed) {
        commit(*m_inFlight);
        m_history->save();
    }
}

void TypedReveal::showAll() {
    if (!m_inFlight || m_inFlight->committed)
        return;
    m_inFlight->showAll = true;
    if (m_inFlight->pause)
        m_inFlight->pause->wake();
}

void TypedReveal::end() {
    if (std::shared_ptr<InFlight> reveal = std::move(m_inFlight); reveal && reveal->pause)
        reveal->pause->wake();
}

} // namespace noravi
