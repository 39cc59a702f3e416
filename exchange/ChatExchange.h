#pragma once

#include "async/Lifetime.h"
#include "exchange/QuestionEdit.h"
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

// A reply that a regenerated one took the place of, for an undo to put back.
struct RegeneratedReply {
    ConversationPtr conversation;
    qsizetype index = -1;
    ChatMessage previous;
    QString replacedBy;
};

// The questions of the student and the answers to them. A send prepares the file, records and stores
// the student's message, then answers it; a retry answers the newest question again, a regenerate asks
// it again for a reply to take the place of the one it has. Each answer is an AnswerTurn, and the busy
// flags are read from the latest one.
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

    // Sends what the student typed, with the selected file if any. With `edited`, the sent message takes
    // the place of that question and its answer, provided it is still the newest question of the
    // conversation open; the question's own stored file, still selected, is not copied again.
    QCoro::Task<> send(QString typed, std::optional<EditedQuestion> edited = std::nullopt);
    // Answers the newest question of `conversation` again, when it has none or a failure for answer: the
    // failure goes, and the same text with the same stored copy of its file is posted.
    QCoro::Task<> retry(ConversationPtr conversation);
    // Whether retry() would ask anything of `conversation`.
    static bool canRetry(const Conversation& conversation);
    // Asks the newest question of `conversation` again, when a reply answers it: the new reply takes the
    // place of that one once it is complete. A stop or a failure leaves the reply as it was.
    QCoro::Task<> regenerate(ConversationPtr conversation);
    // Where the reply that regenerate() would replace stands; -1 when there is none.
    static qsizetype regenerableReply(const Conversation& conversation);
    // Where the newest question of `conversation` stands; -1 when it has none.
    static qsizetype newestQuestion(const Conversation& conversation);
    // Puts back the reply a regenerate replaced, when the regenerated one is still there; not while busy.
    QCoro::Task<> restoreReply(RegeneratedReply regenerated);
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
    // A regenerated reply took the place of `regenerated.previous`.
    void replyRegenerated(const noravi::RegeneratedReply& regenerated);
    // A regenerated reply failed with `text`; the previous reply stays.
    void regenerateFailed(const QString& text);

private:
    // A new answer, which the busy flags follow from now on.
    AnswerTurn* beginTurn();
    // Posts the question's body once its file is read: what send() and retry() share after that.
    QCoro::Task<> answer(AnswerTurn* turn, QByteArray body, bool withFile);
    // The body of a recorded question, with the stored copy of its file read again (no new copy); none
    // when that copy cannot go, which the student is told.
    QCoro::Task<std::optional<QByteArray>> storedQuestionBody(ChatMessage asked);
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
