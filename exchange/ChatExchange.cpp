/*
 * Turns a press in the chat window into one question and one answer: it gets the request body
 * ready, updates the conversation, saves the history, then hands the body to an AnswerTurn that
 * waits for the reply and reveals it. Each entry point returns early while a turn is under way and
 * begins its own turn before the first wait. The waits are coroutine suspensions, so each
 * resumption checks a local lifetime guard and a QPointer to the turn before going on. The
 * conversation is changed only once the body is ready, so a file that cannot go leaves the
 * messages as they were.
 */
#include "exchange/ChatExchange.h"

#include "attachments/AttachmentCopy.h"
#include "attachments/AttachmentIntake.h"
#include "attachments/FileExtensions.h"
#include "attachments/MimeTypes.h"
#include "exchange/AnswerTurn.h"
#include "exchange/AssistantNotices.h"
#include "exchange/BoundedReply.h"
#include "exchange/ChatRequestBody.h"
#include "exchange/ChatScrolling.h"
#include "exchange/FileRequestBody.h"
#include "exchange/TypedReveal.h"
#include "store/ConversationList.h"
#include "store/HistoryService.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent>

namespace noravi {

namespace {

// The request body with a file, and the permanent copy of that file; or why the file cannot go.
struct PreparedFile {
    QByteArray body;
    // Empty when no copy was asked for, as well as after a refusal.
    std::optional<SavedAttachment> saved;
    // Callers test this to tell success from failure: empty means that body is ready to post.
    QString refusal;
};

// Testing, reading, encoding and the body itself are made off the user-interface thread. Touches no
// object that may be gone when it resumes.
// A retry reads the copy made when the question was first sent and makes no other (`attachmentsFolder`
// empty).
QCoro::Task<> prepareFile(QString message, SelectedAttachment attachment, QString attachmentsFolder,
                          std::shared_ptr<PreparedFile> prepared) {
    // Shared with the worker below, so the result stays valid for whichever of the worker and this
    // coroutine ends last.
    auto built = std::make_shared<FileRequestBody>();
    const QByteArray prefix =
        chatRequestBodyPrefix(message, attachment.name, mimeTypeForExtension(attachment.extension));
    // The lambda captures values and the shared result, nothing of the exchange itself. A standard
    // exception becomes a Failed status, so it is reported through the same switch as the other
    // failures.
    QFuture<void> building = QtConcurrent::run([path = attachment.path, prefix, built] {
        try {
            *built = buildFileRequestBody(path, prefix, maxAttachmentBytes);
        } catch (const std::exception& e) {
            *built = {FileRequestBody::Status::Failed, QString::fromLocal8Bit(e.what()), {}};
        }
    });
    co_await building;
    switch (built->status) {
    case FileRequestBody::Status::Missing:
        prepared->refusal = QStringLiteral("El archivo seleccionado ya no está disponible.");
        co_return;
    case FileRequestBody::Status::TooLarge:
        prepared->refusal = QStringLiteral("El archivo supera el límite de 18 MB.");
        co_return;
    case FileRequestBody::Status::Failed:
        prepared->refusal = QStringLiteral("No se pudo leer el archivo: ") + built->failure;
        co_return;
    case FileRequestBody::Status::Ready:
        break;
    }
    if (attachmentsFolder.isEmpty()) {
        prepared->body = std::move(built->body);
        co_return;
    }
    // The copy comes after the body has been built, so a file that is missing, too large or
    // unreadable is refused before anything is copied.
    auto copy = std::make_shared<SavedAttachment>();
    auto persisting = persistAttachment(std::move(attachmentsFolder), attachment, copy);
    const bool persisted = co_await std::move(persisting);
    if (!persisted) {
        prepared->refusal = QStringLiteral("No se pudo guardar una copia permanente del archivo.");
        co_return;
    }
    // The body is handed over only together with the copy: when the copy fails, prepared holds a
    // refusal and no body.
    prepared->saved = *copy;
    prepared->body = std::move(built->body);
}

} // namespace

// The services are borrowed pointers, while the network manager and the reveal are children of
// this object. m_owner is declared before m_reveal, so it is copied from owner before owner is
// moved into the reveal; swapping those declarations would copy a guard already moved from.
ChatExchange::ChatExchange(QUrl serverBaseUrl, ConversationList* conversations, HistoryService* history,
                           AttachmentIntake* intake, ChatScrolling* scrolling, Lifetime::Guard owner,
                           QObject* parent)
    : QObject(parent), m_serverBaseUrl(std::move(serverBaseUrl)), m_conversations(conversations),
      m_history(history), m_intake(intake), m_scrolling(scrolling), m_owner(owner),
      m_network(new QNetworkAccessManager(this)),
      m_reveal(new TypedReveal(conversations, history, scrolling, std::move(owner), this)) {
}

// With no turn yet the phase reads as Answered, so the exchange counts as idle and the first send
// passes the checks.
TurnPhase ChatExchange::phase() const {
    return m_turn ? m_turn->phase() : TurnPhase::Answered;
}

// The previous turn is deleted once control is back in the event loop. Until then it can still
// emit signals, which is why the handlers below compare their turn with m_turn. A coroutine that
// still holds the old turn sees its QPointer become null after the deletion and gives up.
AnswerTurn* ChatExchange::beginTurn() {
    if (m_turn)
        m_turn->deleteLater();
    // The leading slash makes the path absolute: it replaces whatever path the base URL has, so a
    // base path of /api/ still gives /chat.
    AnswerTurn::Services services{m_network,       m_serverBaseUrl.resolved(QUrl(QStringLiteral("/chat"))),
                                  m_conversations, m_history,
                                  m_reveal,        m_scrolling,
                                  m_owner};
    auto* turn = new AnswerTurn(++m_turns, std::move(services), this);
    m_turn = turn;
    // The flags change together with the phase, in one state update: the typing dots give way to the
    // growing reply without an empty frame between them.
    connect(turn, &AnswerTurn::phaseChanged, this, [this, turn] {
        if (turn != m_turn)
            return;
        // The members hold what was last announced, while isSending() and isTyping() read the
        // phase directly. From Waiting to Revealing, sending goes from true to false and typing
        // from false to true: both of their signals go out, but busy was true and stays true, so
        // busyChanged does not. Both members are stored before the first signal, so a handler that
        // causes another phase change compares with current values.
        const bool wasBusy = m_sending || m_typing;
        const bool sending = isSending();
        const bool typing = isTyping();
        const bool sendingChangedNow = sending != m_sending;
        const bool typingChangedNow = typing != m_typing;
        m_sending = sending;
        m_typing = typing;
        if (sendingChangedNow)
            emit sendingChanged();
        if (typingChangedNow)
            emit typingChanged();
        if (wasBusy != (sending || typing))
            emit busyChanged();
    });
    connect(turn, &AnswerTurn::outcomePlaced, this, [this, turn] {
        if (turn == m_turn)
            emit turnChanged();
    });
    connect(turn, &AnswerTurn::failedAside, this, &ChatExchange::regenerateFailed);
    // Emitted after m_turn is set and the signals are connected, so a listener that calls turn()
    // gets the new one.
    emit turnChanged();
    return turn;
}

// The limits are read when a request is about to start, so a change does not affect an answer
// already waiting.
void ChatExchange::setTimeLimits(std::chrono::milliseconds withoutFile, std::chrono::milliseconds withFile) {
    m_limit = withoutFile;
    m_limitWithFile = withFile;
}

void ChatExchange::stop() {
    if (m_turn)
        m_turn->stop();
}

void ChatExchange::abandon() {
    if (m_turn)
        m_turn->abandon();
}

QCoro::Task<> ChatExchange::answer(AnswerTurn* turn, QByteArray body, bool withFile) {
    // A local copy in the coroutine frame, so the check after the wait does not have to read a
    // member of this object.
    const Lifetime::Guard owner = m_owner;
    QPointer<AnswerTurn> held(turn);
    // The question is stored before the request leaves; a stop meanwhile leaves it there unanswered.
    auto saving = m_history->save();
    co_await std::move(saving);
    // While the history was being saved the window may have let go or a newer turn may have
    // replaced this one; the request is then not sent.
    if (!owner.attached() || !held)
        co_return;
    m_scrolling->scrollToBottom();
    auto answering = turn->answer(std::move(body), withFile ? m_limitWithFile : m_limit);
    co_await std::move(answering);
}

QCoro::Task<> ChatExchange::send(QString typed, std::optional<EditedQuestion> edited) {
    // One press, one message: a send still preparing its file is not busy yet, but it is under way.
    if (isBusy() || phase() == TurnPhase::Preparing)
        co_return;
    const Lifetime::Guard owner = m_owner;
    typed = typed.trimmed();
    const std::optional<SelectedAttachment> attachment = m_intake->selected();
    if (typed.isEmpty() && !attachment)
        co_return;
    const QString message =
        typed.isEmpty() ? QStringLiteral("Analizá este archivo con finalidad educativa médica.") : typed;

    // The edited question's own stored copy, still selected, goes as it is.
    std::optional<SavedAttachment> reused;
    // The index was taken when editing began, so it is checked against the list as it is now. A
    // question without a file has no path, and an empty optional never equals the selected path,
    // so it gives no reuse.
    if (const ConversationPtr current = m_conversations->current();
        edited && attachment && current && current->id == edited->conversationId && edited->index >= 0 &&
        edited->index < current->messages.size()) {
        const ChatMessage& asked = current->messages[edited->index];
        if (asked.attachmentPath == attachment->path)
            reused = SavedAttachment{attachment->name, attachment->path, attachment->extension};
    }

    // Begun before the file is read, so a second press during that wait is tested against this
    // turn's phase.
    AnswerTurn* turn = beginTurn();
    QPointer<AnswerTurn> held(turn);
    QByteArray body;
    std::optional<SavedAttachment> saved;
    if (attachment) {
        auto prepared = std::make_shared<PreparedFile>();
        // An empty folder tells prepareFile to make no copy, which is what a reused file needs.
        auto preparing =
            prepareFile(message, *attachment, reused ? QString() : m_intake->attachmentsFolder(), prepared);
        co_await std::move(preparing);
        // Tested before anything else is touched. An owner that is alive but no longer attached is
        // dealt with further down, where the turn is refused.
        if (!owner.alive() || !held)
            co_return;
        if (!prepared->refusal.isEmpty()) {
            turn->refuse();
            m_intake->showError(prepared->refusal);
            co_return;
        }
        body = std::move(prepared->body);
        // With a reused file prepared->saved is empty, so the earlier copy has to be the one
        // recorded.
        saved = reused ? reused : std::move(prepared->saved);
    } else {
        body = chatRequestBody(message);
    }
    if (!owner.attached()) {
        turn->refuse();
        co_return;
    }

    // Recorded in one state update: the student's bubble and the typing dots appear together.
    ConversationPtr conversation = m_conversations->current();
    // The current conversation is read after the wait, so the message goes to the one open now. If
    // typed is empty there must be an attachment, as the check at the top ensures, so its name can
    // be read: "ecg.pdf" gives "Análisis de ecg.pdf". An edit replaces only the newest question;
    // otherwise the message is added as a new one. With six messages and the edited question at
    // index 4, the loop removes 5, then 4, and leaves four.
    if (!conversation) {
        const QString seed = !typed.isEmpty() ? typed
                                              : QStringLiteral("Análisis de ") +
                                                    (attachment->name.isEmpty() ? QStringLiteral("archivo")
                                                                                : attachment->name);
        conversation = m_conversations->create(seed);
    } else if (edited && conversation->id == edited->conversationId &&
               newestQuestion(*conversation) == edited->index) {
        // The question and what answered it go; the new one takes their place.
        while (conversation->messages.size() > edited->index)
            m_conversations->removeMessage(conversation, conversation->messages.size() - 1);
    }
    ChatMessage sent{message, true, {}, {}, {}};
    if (saved) {
        sent.attachmentName = saved->name;
        sent.attachmentPath = saved->path;
        sent.attachmentExtension = saved->extension;
    }
    // The composer and the selected file are cleared only after this point, so a refused send
    // leaves both for another try.
    m_conversations->record(conversation, std::move(sent), ConversationList::Placement::ToTop);
    emit messageRecorded();
    m_intake->remove();
    m_reveal->clearText();
    turn->setQuestion(conversation);
    auto answering = answer(turn, std::move(body), attachment.has_value());
    co_await std::move(answering);
}

// True for a question with no answer and for a question followed by a failure notice; false for an
// empty conversation and for a question with a real reply.
bool ChatExchange::canRetry(const Conversation& conversation) {
    const QList<ChatMessage>& messages = conversation.messages;
    if (messages.isEmpty())
        return false;
    if (messages.last().isUser)
        return true;
    // A failure is recognised by its text, since it is stored as an ordinary message.
    return messages.size() >= 2 && messages[messages.size() - 2].isUser &&
           isFailureNotice(messages.last().text);
}

// Returns no body only after the reason has been shown, so callers just refuse the turn.
QCoro::Task<std::optional<QByteArray>> ChatExchange::storedQuestionBody(ChatMessage asked) {
    if (!asked.attachmentPath)
        co_return chatRequestBody(asked.text);
    const QString extension = asked.attachmentExtension.value_or(QString());
    const QString name = asked.attachmentName.value_or(QString());
    auto prepared = std::make_shared<PreparedFile>();
    auto preparing = prepareFile(asked.text, SelectedAttachment{name, *asked.attachmentPath, extension},
                                 QString(), prepared);
    co_await std::move(preparing);
    if (prepared->refusal.isEmpty())
        co_return std::move(prepared->body);
    // The missing-file case is recognised by its exact wording, so this literal must stay the same
    // as the one in prepareFile.
    m_intake->showError(prepared->refusal == QStringLiteral("El archivo seleccionado ya no está disponible.")
                            ? QStringLiteral("La copia guardada del archivo ya no está disponible.")
                            : prepared->refusal);
    co_return std::nullopt;
}

QCoro::Task<> ChatExchange::retry(ConversationPtr conversation) {
    if (isBusy() || phase() == TurnPhase::Preparing || !conversation || !canRetry(*conversation))
        co_return;
    const Lifetime::Guard owner = m_owner;
    // canRetry has just held, so newestQuestion cannot be -1 here. The message is copied because
    // the list may change during the wait.
    const ChatMessage asked = conversation->messages[newestQuestion(*conversation)];
    AnswerTurn* turn = beginTurn();
    QPointer<AnswerTurn> held(turn);
    auto reading = storedQuestionBody(asked);
    std::optional<QByteArray> body = co_await std::move(reading);
    if (!owner.alive() || !held)
        co_return;
    // The conversation may have been deleted or changed while the file was read.
    if (!body || !owner.attached() || !canRetry(*conversation) ||
        !m_conversations->model()->findById(conversation->id)) {
        turn->refuse();
        co_return;
    }
    // The failure notice is removed only now that the body is ready; had the file been unreadable,
    // the notice would remain and the question could be retried again.
    if (!conversation->messages.last().isUser)
        m_conversations->removeMessage(conversation, conversation->messages.size() - 1);
    m_reveal->clearText();
    turn->setQuestion(conversation);
    auto answering = answer(turn, std::move(*body), asked.attachmentPath.has_value());
    co_await std::move(answering);
}

// Looks at the last two messages only. With five messages and a question last it gives 4; with six
// and a question before the last, also 4.
qsizetype ChatExchange::newestQuestion(const Conversation& conversation) {
    const QList<ChatMessage>& messages = conversation.messages;
    if (!messages.isEmpty() && messages.last().isUser)
        return messages.size() - 1;
    if (messages.size() >= 2 && messages[messages.size() - 2].isUser)
        return messages.size() - 2;
    return -1;
}

// Never gives an index for a conversation that canRetry accepts: it wants a last message that is
// neither a question nor a failure notice.
qsizetype ChatExchange::regenerableReply(const Conversation& conversation) {
    const QList<ChatMessage>& messages = conversation.messages;
    if (messages.size() < 2 || messages.last().isUser || !messages[messages.size() - 2].isUser ||
        isFailureNotice(messages.last().text))
        return -1;
    return messages.size() - 1;
}

QCoro::Task<> ChatExchange::regenerate(ConversationPtr conversation) {
    if (isBusy() || phase() == TurnPhase::Preparing || !conversation)
        co_return;
    const qsizetype replaced = regenerableReply(*conversation);
    if (replaced < 0)
        co_return;
    const Lifetime::Guard owner = m_owner;
    // regenerableReply has checked that a question stands just before the reply: with four
    // messages, replaced is 3 and the question is at 2. Both are copied, the reply to detect a
    // change during the wait and to offer the undo.
    const ChatMessage asked = conversation->messages[replaced - 1];
    const ChatMessage previous = conversation->messages[replaced];
    AnswerTurn* turn = beginTurn();
    QPointer<AnswerTurn> held(turn);
    auto reading = storedQuestionBody(asked);
    std::optional<QByteArray> body = co_await std::move(reading);
    if (!owner.alive() || !held)
        co_return;
    // Deleted, or its reply changed, while the file was read: there is nothing to regenerate any more.
    if (!body || !owner.attached() || !m_conversations->model()->findById(conversation->id) ||
        regenerableReply(*conversation) != replaced ||
        conversation->messages[replaced].text != previous.text) {
        turn->refuse();
        co_return;
    }
    m_reveal->clearText();
    // The index tells the turn which reply the new one replaces; the old reply stays in the list
    // while the answer is awaited.
    turn->setQuestion(conversation, replaced);
    auto answering = answer(turn, std::move(*body), asked.attachmentPath.has_value());
    co_await std::move(answering);
    // A conversation deleted meanwhile took the new reply with it: there is nothing to undo.
    if (!owner.attached() || !held || held->phase() != TurnPhase::Answered ||
        !m_conversations->model()->findById(conversation->id) || replaced >= conversation->messages.size())
        co_return;
    // Reached only when the turn ended as Answered. The new text goes along so that restoreReply
    // can tell whether that reply is still in place.
    emit replyRegenerated(
        RegeneratedReply{conversation, replaced, previous, conversation->messages[replaced].text});
}

QCoro::Task<> ChatExchange::restoreReply(RegeneratedReply regenerated) {
    // Refers to the coroutine's own parameter, which lives in its frame, so it stays valid across
    // the save below.
    const ConversationPtr& conversation = regenerated.conversation;
    if (isBusy() || phase() == TurnPhase::Preparing || !conversation ||
        !m_conversations->model()->findById(conversation->id) || regenerated.index < 0 ||
        regenerated.index >= conversation->messages.size())
        co_return;
    const ChatMessage& shown = conversation->messages[regenerated.index];
    // If the reply has changed since, for example through another regenerate, the undo does
    // nothing rather than overwrite the newer text.
    if (shown.isUser || shown.text != regenerated.replacedBy)
        co_return;
    m_conversations->replace(conversation, regenerated.index, std::move(regenerated.previous),
                             ConversationList::Placement::Keep);
    auto saving = m_history->save();
    co_await std::move(saving);
}

QCoro::Task<> ChatExchange::reveal(ConversationPtr conversation, QString reply) {
    if (isBusy() || !conversation)
        co_return;
    // The text is already at hand, so the turn goes straight to revealing it, with no request body
    // and no post.
    AnswerTurn* turn = beginTurn();
    turn->setQuestion(std::move(conversation));
    auto revealing = turn->reveal(std::move(reply));
    co_await std::move(revealing);
}

} // namespace noravi
