/*
 * Runs one round with the server as a single coroutine, send, which suspends while a file is
 * prepared, the history is saved, the reply is awaited, its body is parsed and the answer is
 * revealed. Worker threads do the heavy steps and hand results back through shared pointers, so
 * they depend on nothing in the coroutine frame. After a suspension the owner guard is asked
 * before members are used again, since the object may be gone by then. m_preparingSend, m_sending
 * and the reveal's typing state cover successive stages and together keep a second send out.
 */
#include "exchange/ChatExchange.h"

#include "attachments/AttachmentCopy.h"
#include "attachments/AttachmentIntake.h"
#include "attachments/FileExtensions.h"
#include "attachments/MimeTypes.h"
#include "exchange/AssistantNotices.h"
#include "exchange/BoundedReply.h"
#include "exchange/ChatRequestBody.h"
#include "exchange/ChatResponse.h"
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
    std::optional<SavedAttachment> saved;
    // Non-empty means the file was refused; body and saved are then left unset, so the caller
    // tests this first.
    QString refusal;
};

// Testing, reading, encoding and the body itself are made off the user-interface thread. Touches no
// object that may be gone when it resumes.
QCoro::Task<> prepareFile(QString message, SelectedAttachment attachment, QString attachmentsFolder,
                          std::shared_ptr<PreparedFile> prepared) {
    auto built = std::make_shared<FileRequestBody>();
    const QByteArray prefix =
        chatRequestBodyPrefix(message, attachment.name, mimeTypeForExtension(attachment.extension));
    // The worker has its own copies of path and prefix and shares built, so it can finish even if
    // this coroutine is destroyed meanwhile. A standard exception, such as running out of memory
    // for the body, becomes Failed and ends as a refusal instead of escaping from the co_await.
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
    // The permanent copy comes after the body has succeeded, so a missing, oversized or unreadable
    // file does not leave one behind.
    auto copy = std::make_shared<SavedAttachment>();
    auto persisting = persistAttachment(std::move(attachmentsFolder), attachment, copy);
    const bool persisted = co_await std::move(persisting);
    if (!persisted) {
        prepared->refusal = QStringLiteral("No se pudo guardar una copia permanente del archivo.");
        co_return;
    }
    prepared->saved = *copy;
    prepared->body = std::move(built->body);
}

} // namespace

// m_owner is declared before m_reveal and so is initialised first: it copies owner before the
// reveal takes it by move. Reordering those members would leave m_owner with a moved-from guard.
ChatExchange::ChatExchange(QUrl serverBaseUrl, ConversationList* conversations, HistoryService* history,
                           AttachmentIntake* intake, ChatScrolling* scrolling, Lifetime::Guard owner,
                           QObject* parent)
    : QObject(parent), m_serverBaseUrl(std::move(serverBaseUrl)), m_conversations(conversations),
      m_history(history), m_intake(intake), m_scrolling(scrolling), m_owner(owner),
      m_network(new QNetworkAccessManager(this)),
      m_reveal(new TypedReveal(conversations, history, scrolling, std::move(owner), this)) {
    connect(m_reveal, &TypedReveal::typingChanged, this, [this] {
        emit typingChanged();
        // Busy means sending or typing, so while a send is under way a change of typing does not
        // alter it.
        if (!m_sending)
            emit busyChanged();
    });
}

bool ChatExchange::isTyping() const {
    return m_reveal->isTyping();
}

void ChatExchange::setSending(bool sending) {
    if (sending == m_sending)
        return;
    m_sending = sending;
    emit sendingChanged();
    // During a reveal busy stays true whatever m_sending does, so there is no change to announce.
    if (!isTyping())
        emit busyChanged();
}

void ChatExchange::setTimeLimits(std::chrono::milliseconds withoutFile, std::chrono::milliseconds withFile) {
    m_limit = withoutFile;
    m_limitWithFile = withFile;
}

QCoro::Task<> ChatExchange::send(QString typed) {
    // One press, one message: a send still preparing its file has not set isSending yet.
    if (isBusy() || m_preparingSend)
        co_return;
    // The copy lives in the coroutine frame, so the checks after each co_await do not reach for
    // m_owner through an object that may be gone.
    const Lifetime::Guard owner = m_owner;
    typed = typed.trimmed();
    // Also a copy: it still describes this send's file after the selection is cleared below, when
    // the time limit is chosen.
    const std::optional<SelectedAttachment> attachment = m_intake->selected();
    if (typed.isEmpty() && !attachment)
        co_return;
    const QString message =
        typed.isEmpty() ? QStringLiteral("Analizá este archivo con finalidad educativa médica.") : typed;

    QByteArray body;
    std::optional<SavedAttachment> saved;
    if (attachment) {
        m_preparingSend = true;
        auto prepared = std::make_shared<PreparedFile>();
        auto preparing = prepareFile(message, *attachment, m_intake->attachmentsFolder(), prepared);
        co_await std::move(preparing);
        if (!owner.alive())
            co_return;
        // Reset before the refusal is looked at, so a refused file does not block the next send.
        m_preparingSend = false;
        if (!prepared->refusal.isEmpty()) {
            m_intake->showError(prepared->refusal);
            co_return;
        }
        body = std::move(prepared->body);
        saved = std::move(prepared->saved);
    } else {
        body = chatRequestBody(message);
    }
    if (!owner.attached())
        co_return;

    // Recorded in one state update: the student's bubble and the typing dots appear together.
    ConversationPtr conversation = m_conversations->current();
    // An empty typed text implies an attachment, because send returned earlier without either, so
    // attachment can be dereferenced here. A file named eco.pdf sent without text gives the seed
    // "Análisis de eco.pdf".
    if (!conversation) {
        const QString seed = !typed.isEmpty() ? typed
                                              : QStringLiteral("Análisis de ") +
                                                    (attachment->name.isEmpty() ? QStringLiteral("archivo")
                                                                                : attachment->name);
        conversation = m_conversations->create(seed);
    }
    ChatMessage sent{message, true, {}, {}, {}};
    if (saved) {
        sent.attachmentName = saved->name;
        sent.attachmentPath = saved->path;
        sent.attachmentExtension = saved->extension;
    }
    m_conversations->record(conversation, std::move(sent), ConversationList::Placement::ToTop);
    emit messageRecorded();
    // Reached once the file has been read and copied; a refusal returns before this line.
    m_intake->remove();
    setSending(true);
    m_reveal->clearText();

    // The message is stored before the request leaves.
    auto saving = m_history->save();
    co_await std::move(saving);
    if (!owner.attached())
        co_return;
    m_scrolling->scrollToBottom();

    // The leading slash makes the path absolute: a base address ending in /v1/ still posts to
    // /chat at the root of the host.
    QNetworkRequest request(m_serverBaseUrl.resolved(QUrl(QStringLiteral("/chat"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A redirect is an answer like any other status, not a reason to post the message elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->post(request, body);
    // The request keeps its own reference to the shared bytes, so this just stops the coroutine
    // from holding a large body during the wait.
    body.clear();

    auto outcome = std::make_shared<HttpOutcome>();
    auto waiting = awaitBoundedReply(reply, attachment ? m_limitWithFile : m_limit, outcome);
    co_await std::move(waiting);
    if (!owner.alive())
        co_return;

    QString failureText;
    if (outcome->kind == HttpOutcome::Kind::Response) {
        // Decoding and parsing a body of any size stays off the user-interface thread.
        auto read = std::make_shared<ChatResponse>();
        // Both captures are shared pointers, so the parse can run to its end even if the coroutine
        // goes away first.
        QFuture<void> reading = QtConcurrent::run([outcome, read] {
            try {
                *read = readChatResponse(outcome->status, outcome->body);
            } catch (const std::exception& e) {
                *read = {ChatResponse::Kind::Unreadable, QString::fromLocal8Bit(e.what())};
            }
            // The frame keeps outcome until the reveal is over; clearing the body here frees up to
            // 64 MiB before that.
            outcome->body.clear();
        });
        co_await reading;
        if (!owner.attached())
            co_return;
        if (read->kind == ChatResponse::Kind::Reply) {
            // Sending ends before the reveal starts, so from here on it is the reveal's typing
            // state that makes isBusy true.
            setSending(false);
            auto revealing = m_reveal->run(conversation, replyOrFallback(read->text));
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
    // The response branch has already asked this, but after a time-out or a failed exchange only
    // alive() was tested.
    if (!owner.attached())
        co_return;
    setSending(false);
    // Uses the conversation held since the message was recorded, not the current one, so the
    // notice lands beside its question even if another conversation has been opened meanwhile.
    m_conversations->record(conversation, ChatMessage{failureText, false, {}, {}, {}},
                            ConversationList::Placement::Keep);
    auto savingOutcome = m_history->save();
    co_await std::move(savingOutcome);
    if (!owner.attached())
        co_return;
    m_scrolling->scrollToBottom();
}

} // namespace noravi
