#pragma once

#include "async/Lifetime.h"
#include "exchange/TurnPhase.h"
#include "store/ConversationListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace noravi {

class ChatScrolling;
class ConversationList;
class HistoryService;
class TypedReveal;

// One answer to one recorded question: the conversation it lands in, the request with its deadline, the
// reveal with its pause, and the one phase that says where it is. The busy flags of the window are read
// from it; a stop ends it at once, or shows the rest of the reply being revealed. Recording the question
// is not its business: a retry or a regenerate answers a question that is already there.
class AnswerTurn : public QObject {
    Q_OBJECT
public:
    struct Services {
        QNetworkAccessManager* network = nullptr;
        QUrl chatUrl;
        ConversationList* conversations = nullptr;
        HistoryService* history = nullptr;
        TypedReveal* reveal = nullptr;
        ChatScrolling* scrolling = nullptr;
        Lifetime::Guard owner;
    };

    AnswerTurn(int id, Services services, QObject* parent = nullptr);

    // Tells this answer from every other one of the run: the view adopts the revealed row by it.
    int id() const { return m_id; }
    TurnPhase phase() const { return m_phase; }
    const ConversationPtr& conversation() const { return m_conversation; }
    // Where the answer's outcome stands in its conversation once it is placed; -1 before.
    qsizetype outcomeIndex() const { return m_outcomeIndex; }
    // The reply this answer is to take the place of once complete; none for a first answer.
    std::optional<qsizetype> replacing() const { return m_replacing; }

    // The question is recorded in `conversation`, and the answer waits for the server from now on. The
    // outcome replaces the message at `replacing` (a regenerated reply), or else is appended. A
    // regenerated reply that fails leaves the reply it was to replace where it is: the failure is told by
    // failedAside() instead of stored.
    void setQuestion(ConversationPtr conversation, std::optional<qsizetype> replacing = std::nullopt);
    // The question's file could not go: nothing was recorded.
    void refuse();
    // Posts `body` and turns what comes back into the outcome; ends with the outcome saved. Nothing is
    // posted when the answer was stopped before.
    QCoro::Task<> answer(QByteArray body, std::chrono::milliseconds limit);
    // Reveals a reply already in hand, as if it had just come back.
    QCoro::Task<> reveal(QString reply);
    // While waiting: the request is abandoned and the question stays unanswered. While revealing: the
    // rest of the reply shows at once. Otherwise nothing.
    void stop();
    // The window lets go of it.
    void abandon();

signals:
    void phaseChanged();
    void outcomePlaced();
    // A regenerated reply failed with `text`; the previous reply stays.
    void failedAside(const QString& text);

private:
    bool apply(TurnEvent event);
    QCoro::Task<> revealReply(QString reply);
    QCoro::Task<> recordFailure(QString text);

    const int m_id;
    Services m_services;
    TurnPhase m_phase = TurnPhase::Preparing;
    ConversationPtr m_conversation;
    std::optional<qsizetype> m_replacing;
    qsizetype m_outcomeIndex = -1;
    QPointer<QNetworkReply> m_reply;
};

} // namespace noravi
