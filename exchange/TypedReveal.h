#pragma once

#include "async/Lifetime.h"
#include "store/ConversationListModel.h"

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

namespace noravi {

class ChatScrolling;
class ConversationList;
class HistoryService;
class RevealPause;

// The typed reveal of a reply: a few characters a step, paced by the typing speed, then committed to
// its conversation and saved. A reply being revealed when the window closes is committed then.
class TypedReveal : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype stepUnits = 4;
    static constexpr qsizetype scrollUnits = 24;
    // However long the reply, its reveal is paced to end within about this long.
    static constexpr qint64 revealBudgetMs = 60'000;
    // What a step costs even with no pause: the frame that shows it.
    static constexpr qint64 minStepCostMs = 16;

    // Units shown by the next step, with `remaining` units still hidden, `budgetLeftMs` of the reveal's
    // budget left and steps costing `stepCostMs` each: four, or more once four a step would take the
    // reveal past its budget; all that remains once the budget is spent.
    static qsizetype stepUnitsFor(qsizetype remaining, qint64 budgetLeftMs, qint64 stepCostMs);

    TypedReveal(ConversationList* conversations, HistoryService* history, ChatScrolling* scrolling,
                Lifetime::Guard owner, QObject* parent = nullptr);
    ~TypedReveal() override;

    bool isTyping() const { return m_typing; }
    // The part of the reply shown so far.
    QString text() const { return m_text; }
    void clearText() { setText(QString()); }

    // Reveals `reply` and commits it to `conversation`: in place of the message at `replacing` when there
    // is one, else appended.
    QCoro::Task<> run(ConversationPtr conversation, QString reply,
                      std::optional<qsizetype> replacing = std::nullopt);
    // The rest of the reply in flight shows at once; it is then committed as usual.
    void showAll();
    // While still attached: commits a reply being revealed and issues its save.
    void commitInFlight();
    // Ends the pause of a reveal in flight at once: it resumes, sees the window let go of, and ends.
    void end();

signals:
    void typingChanged();
    void textChanged();
    // The reply is about to be committed at `index` of its conversation.
    void committing(qsizetype index);

private:
    struct InFlight {
        ConversationPtr conversation;
        QString reply;
        std::optional<qsizetype> replacing;
        bool committed = false;
        bool showAll = false;
        RevealPause* pause = nullptr;
    };
    // Appends the revealed reply to its conversation and returns to idle, in one state update.
    void commit(InFlight& reveal);
    void setTyping(bool typing);
    void setText(const QString& text);

    ConversationList* m_conversations;
    HistoryService* m_history;
    ChatScrolling* m_scrolling;
    Lifetime::Guard m_owner;
    std::shared_ptr<InFlight> m_inFlight;
    bool m_typing = false;
    QString m_text;
};

} // namespace noravi
