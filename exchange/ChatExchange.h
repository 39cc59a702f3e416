#pragma once

#include "async/Lifetime.h"
#include "exchange/ServerAccess.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;

namespace noravi {

class AttachmentIntake;
class ChatScrolling;
class ConversationList;
class HistoryService;
class TypedReveal;

// One exchange with the assistant server per message: the file is prepared, the student's message is
// recorded and stored, the request is posted, and every outcome becomes an assistant message of the
// conversation it was sent from, a reply by way of the typed reveal.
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

    bool isSending() const { return m_sending; }
    bool isTyping() const;
    bool isBusy() const { return m_sending || isTyping(); }

    // Bounds on a whole exchange, without and with a file; tests shorten them.
    void setTimeLimits(std::chrono::milliseconds withoutFile, std::chrono::milliseconds withFile);
    std::chrono::milliseconds timeLimit(bool withFile) const { return withFile ? m_limitWithFile : m_limit; }

    // Sends what the student typed, with the selected file if any.
    QCoro::Task<> send(QString typed);

signals:
    void sendingChanged();
    void typingChanged();
    void busyChanged();
    // The student's message is recorded: the composer empties.
    void messageRecorded();

private:
    void setSending(bool sending);

    QUrl m_serverBaseUrl;
    ConversationList* m_conversations;
    HistoryService* m_history;
    AttachmentIntake* m_intake;
    ChatScrolling* m_scrolling;
    Lifetime::Guard m_owner;
    QNetworkAccessManager* m_network;
    TypedReveal* m_reveal;
    bool m_sending = false;
    // A send between its start and the moment it sets isSending, while it prepares its file.
    bool m_preparingSend = false;
    std::chrono::milliseconds m_limit = defaultLimit;
    std::chrono::milliseconds m_limitWithFile = defaultLimitWithFile;
};

} // namespace noravi
