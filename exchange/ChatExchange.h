#pragma once

#include "async/Lifetime.h"
#include "exchange/ServerAccess.h"
#include "exchange/TurnPhase.h"
#include "store/ConversationListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;

namespace noravi {

class AnswerTurn;
class AttachmentIntake;
class ChatScrolling;
class ConversationList;
class HistoryService;
class TypedReveal;

// The questions of the student and the answers to them. A send prepares the file, records and stores
// the student's message, then answers it; a retry answers the newest question again. Each answer is an
// AnswerTurn, and the busy flags are read from the latest one.
class ChatExchange : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultLimit{90'000};
    static constexpr std::chrono::milliseconds defaultLimitWithFile{180'000};

    ChatExchange(QUrl serverBaseUrl, ConversationList* conversations, HistoryService* history,
                 AttachmentIntake* intake, ChatScrolling* scrolling, Lifetime::Guard owner,
                 QObject* parent = nullptr);

    QUrl serverBaseUrl() const { return m_serverBaseUrl; }
    QNetworkAccessManager* network() const { return m_network; }
    TypedReveal* reveal() const { return m_reveal; }

    bool isSending() const { return phase() == TurnPhase::Waiting; }
    bool isTyping() const { return phase() == TurnPhase::Revealing; }
    bool isBusy() const { return isSending() || isTyping(); }
    // The latest answer, done or not; null before the first.
    AnswerTurn* turn() const { return m_turn; }

    // Bounds on a whole exchange, without and with a file; tests shorten them.
    void setTimeLimits(std::chrono::milliseconds withoutFile, std::chrono::milliseconds withFile);
    std::chrono::milliseconds timeLimit(bool withFile) const { return withFile ? m_limitWithFile : m_limit; }

    // Sends what the student typed, with the selected file if any.
    QCoro::Task<> send(QString typed);
    // Answers the newest question of `conversation` again, when it has none or a failure for answer: the
    // failure goes, and the same text with the same stored copy of its file is posted.
    QCoro::Task<> retry(ConversationPtr conversation);
    // Whether retry() would ask anything of `conversation`.
    static bool canRetry(const Conversation& conversation);
    // Reveals a reply for the newest question of `conversation`, as if the server had just sent it.
    QCoro::Task<> reveal(ConversationPtr conversation, QString reply);
    // Stops the answer in flight, or shows the rest of the reply being revealed.
    void stop();
    // The window lets go: an answer in flight is abandoned, a reply being revealed committed.
    void abandon();

signals:
    void sendingChanged();
    void typingChanged();
    void busyChanged();
    // Another answer began, or the latest one placed its outcome.
    void turnChanged();
    // The student's message is recorded: the composer empties.
    void messageRecorded();

private:
    // A new answer, which the busy flags follow from now on.
    AnswerTurn* beginTurn();
    // Posts the question's body once its file is read: what send() and retry() share after that.
    QCoro::Task<> answer(AnswerTurn* turn, QByteArray body, bool withFile);
    TurnPhase phase() const;

    QUrl m_serverBaseUrl;
    ConversationList* m_conversations;
    HistoryService* m_history;
    AttachmentIntake* m_intake;
    ChatScrolling* m_scrolling;
    Lifetime::Guard m_owner;
    QNetworkAccessManager* m_network;
    TypedReveal* m_reveal;
    QPointer<AnswerTurn> m_turn;
    int m_turns = 0;
    // The flags as last announced.
    bool m_sending = false;
    bool m_typing = false;
    std::chrono::milliseconds m_limit = defaultLimit;
    std::chrono::milliseconds m_limitWithFile = defaultLimitWithFile;
};

} // namespace noravi
