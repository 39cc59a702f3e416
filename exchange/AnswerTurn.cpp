#include "exchange/AnswerTurn.h"

#include "exchange/AssistantNotices.h"
#include "exchange/BoundedReply.h"
#include "exchange/ChatResponse.h"
#include "exchange/ChatScrolling.h"
#include "exchange/TypedReveal.h"
#include "store/ConversationList.h"
#include "store/HistoryService.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent>

namespace noravi {

AnswerTurn::AnswerTurn(int id, Services services, QObject* parent)
    : QObject(parent), m_id(id), m_services(std::move(services)) {
}

bool AnswerTurn::apply(TurnEvent event) {
    const std::optional<TurnPhase> next = nextTurnPhase(m_phase, event);
    if (!next)
        return false;
    if (*next != m_phase) {
        m_phase = *next;
        emit phaseChanged();
    }
    return true;
}

void AnswerTurn::setQuestion(ConversationPtr conversation, std::optional<qsizetype> replacing) {
    m_conversation = std::move(conversation);
    m_replacing = replacing;
    apply(TurnEvent::Sent);
}

void AnswerTurn::refuse() {
    apply(TurnEvent::Refused);
}

void AnswerTurn::stop() {
    if (m_phase == TurnPhase::Revealing) {
        m_services.reveal->showAll();
        return;
    }
    if (!apply(TurnEvent::Stop))
        return;
    // Aborted, the reply comes back as a failure, which a stopped answer no longer listens to.
    if (QNetworkReply* reply = m_reply.data())
        reply->abort();
}

void AnswerTurn::abandon() {
    if (m_phase == TurnPhase::Revealing)
        m_services.reveal->commitInFlight();
    apply(TurnEvent::Abandoned);
}

QCoro::Task<> AnswerTurn::answer(QByteArray body, std::chrono::milliseconds limit) {
    const Lifetime::Guard owner = m_services.owner;
    QPointer<AnswerTurn> self(this);
    if (m_phase != TurnPhase::Waiting)
        co_return;

    QNetworkRequest request(m_services.chatUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A redirect is an answer like any other status, not a reason to post the message elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_services.network->post(request, body);
    m_reply = reply;
    body.clear();

    auto outcome = std::make_shared<HttpOutcome>();
    auto waiting = awaitBoundedReply(reply, limit, outcome);
    co_await std::move(waiting);
    // Stopped meanwhile (the outcome is then the abort's, or an answer that came too late), or let go of.
    if (!owner.attached() || !self || m_phase != TurnPhase::Waiting)
        co_return;

    QString failureText;
    if (outcome->kind == HttpOutcome::Kind::Response) {
        // Decoding and parsing a body of any size stays off the user-interface thread.
        auto read = std::make_shared<ChatResponse>();
        QFuture<void> reading = QtConcurrent::run([outcome, read] {
            try {
                *read = readChatResponse(outcome->status, outcome->body);
            } catch (const std::exception& e) {
                *read = {ChatResponse::Kind::Unreadable, QString::fromLocal8Bit(e.what())};
            }
            outcome->body.clear();
        });
        co_await reading;
        // A stop can land while the body is read: the answer in hand is then dropped too.
        if (!owner.attached() || !self || m_phase != TurnPhase::Waiting)
            co_return;
        if (read->kind == ChatResponse::Kind::Reply) {
            auto revealing = revealReply(replyOrFallback(read->text));
            co_await std::move(revealing);
            co_return;
        }
        failureText = read->kind == ChatResponse::Kind::ServerError ? serverErrorNotice(read->text)
                                                                    : connectionFailureNotice(read->text);
    } else if (outcome->kind == HttpOutcome::Kind::TimedOut) {
        failureText = timeLimitNotice();
    } else if (outcome->kind == HttpOutcome::Kind::TooLarge) {
        failureText = oversizedResponseNotice(maxResponseBytes);
    } else {
        failureText = connectionFailureNotice(outcome->failure);
    }
    auto recording = recordFailure(std::move(failureText));
    co_await std::move(recording);
}

QCoro::Task<> AnswerTurn::reveal(QString reply) {
    if (m_phase != TurnPhase::Waiting)
        co_return;
    auto revealing = revealReply(std::move(reply));
    co_await std::move(revealing);
}

QCoro::Task<> AnswerTurn::revealReply(QString reply) {
    QPointer<AnswerTurn> self(this);
    // The reveal announces where it commits before it records, so the view knows the row as it is built.
    const QMetaObject::Connection placed =
        connect(m_services.reveal, &TypedReveal::committing, this, [this](qsizetype index) {
            m_outcomeIndex = index;
            emit outcomePlaced();
            apply(TurnEvent::Revealed);
        });
    apply(TurnEvent::Replied);
    auto revealing = m_services.reveal->run(m_conversation, std::move(reply), m_replacing);
    co_await std::move(revealing);
    if (self)
        disconnect(placed);
}

QCoro::Task<> AnswerTurn::recordFailure(QString text) {
    const Lifetime::Guard owner = m_services.owner;
    QPointer<AnswerTurn> self(this);
    if (m_replacing) {
        // A good reply is not given up for a failure: the student still has it, and hears why the new
        // one did not come.
        apply(TurnEvent::Failed);
        emit failedAside(text);
        co_return;
    }
    m_services.conversations->record(m_conversation, ChatMessage{std::move(text), false, {}, {}, {}},
                                     ConversationList::Placement::Keep);
    m_outcomeIndex = m_conversation->messages.size() - 1;
    emit outcomePlaced();
    apply(TurnEvent::Failed);
    auto saving = m_services.history->save();
    co_await std::move(saving);
    if (!owner.attached() || !self)
        co_return;
    m_services.scrolling->scrollToBottom();
}

} // namespace noravi
