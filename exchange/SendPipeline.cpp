// sendMessage: prepares the file, records the student's message, posts it to the assistant server and
// turns every outcome into an assistant message of the conversation it was sent from.
#include "app/NoraviHomePageState.h"
#include "attachments/FileExtensions.h"
#include "attachments/MimeTypes.h"
#include "exchange/AssistantNotices.h"
#include "exchange/BoundedReply.h"
#include "exchange/ChatRequestBody.h"
#include "exchange/ChatResponse.h"
#include "exchange/FileRequestBody.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtConcurrent>

namespace noravi {

namespace {

QString fileReadFailure(const QString& failure) {
    return QStringLiteral("No se pudo leer el archivo: ") + failure;
}

} // namespace

void NoraviHomePageState::setExchangeTimeLimits(std::chrono::milliseconds withoutFile,
                                                std::chrono::milliseconds withFile) {
    // sendMessageTask picks one of the two when it starts waiting for the reply, so a change made
    // earlier in the same send still counts.
    m_exchangeLimit = withoutFile;
    m_exchangeLimitWithFile = withFile;
}

// Takes the text and file from this object's own state and runs on as one coroutine until the
// answer is revealed or a failure notice is stored. Returns without changing anything when busy,
// when there is no composer, or when there is neither text nor file.
QCoro::Task<> NoraviHomePageState::sendMessageTask() {
    // One press, one message: a send still preparing its file has not set isSending yet.
    if (isBusy() || m_preparingSend || !m_composerController)
        co_return;
    // Lives in the coroutine frame and turns null when the object is destroyed, so it has to be
    // tested after a co_await before any member is touched.
    QPointer<NoraviHomePageState> self(this);
    const QString typed = m_composerController->text().trimmed();
    // A copy, so the file being prepared stays the same if the selection changes meanwhile, and
    // the time limit can still depend on it once the selection is cleared.
    const std::optional<SelectedAttachment> attachment = m_selectedAttachment;
    if (typed.isEmpty() && !attachment)
        co_return;
    const QString message =
        typed.isEmpty() ? QStringLiteral("Analizá este archivo con finalidad educativa médica.") : typed;

    QByteArray body;
    std::optional<SavedAttachment> saved;
    if (attachment) {
        // Stays set across both the encoding and the permanent copy, since isBusy is still false
        // during them.
        m_preparingSend = true;
        // Testing, reading, encoding and the body itself are made off the user-interface thread.
        auto prepared = std::make_shared<FileRequestBody>();
        const QByteArray prefix =
            chatRequestBodyPrefix(message, attachment->name, mimeTypeForExtension(attachment->extension));
        // The worker has its own path and prefix and shares prepared, so it does not need this
        // object or the coroutine frame to finish. A standard exception becomes Failed, which the
        // switch below turns into a refusal.
        QFuture<void> preparing = QtConcurrent::run([path = attachment->path, prefix, prepared] {
            try {
                *prepared = buildFileRequestBody(path, prefix, maxAttachmentBytes);
            } catch (const std::exception& e) {
                *prepared = {FileRequestBody::Status::Failed, QString::fromLocal8Bit(e.what()), {}};
            }
        });
        co_await preparing;
        if (!self)
            co_return;
        // Stays empty when the file is ready; the steps below take any text in it as the reason to
        // stop.
        QString refusal;
        switch (prepared->status) {
        case FileRequestBody::Status::Missing:
            refusal = QStringLiteral("El archivo seleccionado ya no está disponible.");
            break;
        case FileRequestBody::Status::TooLarge:
            refusal = QStringLiteral("El archivo supera el límite de 18 MB.");
            break;
        case FileRequestBody::Status::Failed:
            refusal = fileReadFailure(prepared->failure);
            break;
        case FileRequestBody::Status::Ready:
            break;
        }
        // The permanent copy is made for a file whose body is ready, so a refused one does not
        // leave a copy behind.
        if (refusal.isEmpty()) {
            auto copy = std::make_shared<SavedAttachment>();
            auto persisting = persistAttachment(*attachment, copy);
            const bool persisted = co_await std::move(persisting);
            if (!self)
                co_return;
            if (persisted)
                saved = *copy;
            else
                refusal = QStringLiteral("No se pudo guardar una copia permanente del archivo.");
        }
        // Both outcomes pass here, so a refusal leaves the next send possible. The earlier returns
        // skip it because the object holding the flag is gone.
        m_preparingSend = false;
        if (!refusal.isEmpty()) {
            showAttachmentError(refusal);
            co_return;
        }
        body = std::move(prepared->body);
        prepared.reset();
    } else {
        body = chatRequestBody(message);
    }
    // self needs no test here: nothing has suspended since it was last checked.
    if (!m_attached)
        co_return;

    // Recorded in one state update: the student's bubble and the typing dots appear together.
    ConversationPtr conversation = currentConversation();
    // Without typed text there must be an attachment, or the method would have returned above, so
    // attachment can be dereferenced. A nameless file gives "Análisis de archivo".
    if (!conversation) {
        const QString seed = !typed.isEmpty() ? typed
                                              : QStringLiteral("Análisis de ") +
                                                    (attachment->name.isEmpty() ? QStringLiteral("archivo")
                                                                                : attachment->name);
        conversation = createConversation(seed);
    }
    ChatMessage sent{message, true, {}, {}, {}};
    if (saved) {
        sent.attachmentName = saved->name;
        sent.attachmentPath = saved->path;
        sent.attachmentExtension = saved->extension;
    }
    conversation->messages.append(sent);
    conversation->updatedAt = Timestamp::now();
    moveConversationToTop(conversation->id);
    // The notifications come after the append, the new time and the move, so whoever reacts to
    // them finds the conversation already complete.
    m_conversations->notifyChanged(conversation);
    m_messages->notifyAppended(conversation);
    if (m_composerController)
        m_composerController->clear();
    setSelectedAttachment(std::nullopt);
    setSending(true);
    setTypingText(QString());

    // The message is stored before the request leaves.
    auto saving = saveHistory();
    co_await std::move(saving);
    if (!self || !m_attached)
        co_return;
    scrollChatToBottom();

    // The leading slash replaces any path in the base address, so the request goes to /chat at the
    // root of the host.
    QNetworkRequest request(m_serverBaseUrl.resolved(QUrl(QStringLiteral("/chat"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A redirect is an answer like any other status, not a reason to post the message elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network->post(request, body);
    // The posted request holds its own reference to the shared bytes; this drops the coroutine's
    // for the long wait.
    body.clear();

    // Shared with the waiting coroutine, which fills it, and later with the worker that parses the
    // body.
    auto outcome = std::make_shared<HttpOutcome>();
    auto waiting = awaitBoundedReply(reply, attachment ? m_exchangeLimitWithFile : m_exchangeLimit, outcome);
    co_await std::move(waiting);
    // Only the object's existence is tested here; m_attached is tested on each path below before
    // any state changes.
    if (!self)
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
            // The frame keeps outcome until the reveal ends, so the raw body is released as soon
            // as it has been parsed.
            outcome->body.clear();
        });
        co_await reading;
        if (!self || !m_attached)
            co_return;
        if (read->kind == ChatResponse::Kind::Reply) {
            // Sending ends before the reveal begins; the reply is typed into the conversation the
            // question came from.
            setSending(false);
            auto revealing = typeAssistantResponse(conversation, replyOrFallback(read->text));
            co_await std::move(revealing);
            co_return;
        }
        // A body that is not valid UTF-8, or that could not be parsed because of an exception, is
        // reported as a connection failure, with the reason as its detail.
        failureText = read->kind == ChatResponse::Kind::ServerError ? serverErrorNotice(read->text)
                                                                    : connectionFailureNotice(read->text);
    } else if (outcome->kind == HttpOutcome::Kind::TimedOut) {
        failureText = timeLimitNotice();
    } else {
        failureText = connectionFailureNotice(outcome->failure);
    }
    // Needed for exchanges that ended without a response, where m_attached has not been tested
    // since the wait.
    if (!m_attached)
        co_return;
    setSending(false);
    // The notice goes to the conversation held since the send, even if another is current by now.
    // Unlike the student's message, it does not move the conversation to the top.
    conversation->messages.append(ChatMessage{failureText, false, {}, {}, {}});
    conversation->updatedAt = Timestamp::now();
    m_conversations->notifyChanged(conversation);
    m_messages->notifyAppended(conversation);
    auto savingOutcome = saveHistory();
    co_await std::move(savingOutcome);
    // Saving suspends once more, so both conditions are tested again before scrolling.
    if (!self || !m_attached)
        co_return;
    scrollChatToBottom();
}

} // namespace noravi
