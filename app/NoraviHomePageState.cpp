#include "app/NoraviHomePageState.h"

#include "app/Subjects.h"
#include "attachments/AttachmentCopy.h"
#include "attachments/NoticeQueue.h"
#include "math/FormulaRenderer.h"
#include "render/export/ExportTarget.h"
#include "render/export/PdfExport.h"
#include "render/parsing/ReadingText.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>

namespace noravi {

NoraviHomePageState::NoraviHomePageState(QUrl serverBaseUrl, QString dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder)), m_composerController(new TextController(this)),
      m_composerFocus(new FocusHandle(this)), m_dashboardScroll(new ScrollPosition(this)),
      m_chatScroll(new ScrollPosition(this)), m_notices(new NoticeQueue(this)),
      m_conversations(new ConversationList(m_lifetime.guard(), this)),
      m_history(new HistoryService(m_dataFolder, m_conversations->model(), m_lifetime.guard(), this)),
      m_intake(new AttachmentIntake(m_dataFolder, m_notices, m_lifetime.guard(), this)),
      m_scrolling(new ChatScrolling(m_chatScroll, this)),
      m_exchange(new ChatExchange(std::move(serverBaseUrl), m_conversations, m_history, m_intake, m_scrolling,
                                  m_lifetime.guard(), this)),
      m_search(new ConversationSearch(&readingText, this)),
      m_searchFollower(new SearchIndexFollower(m_conversations->model(), m_search, this)) {
    connect(m_conversations, &ConversationList::currentIdChanged, this,
            &NoraviHomePageState::currentConversationIdChanged);
    connect(m_conversations, &ConversationList::currentChanged, this,
            &NoraviHomePageState::currentConversationChanged);
    connect(m_conversations, &ConversationList::currentChanged, this,
            &NoraviHomePageState::currentConversationTitleChanged);
    connect(m_conversations, &ConversationList::titleChanged, this, [this](const QString& id) {
        if (currentConversationId() == id)
            emit currentConversationTitleChanged();
    });
    for (auto changed : {&ConversationList::currentChanged})
        connect(m_conversations, changed, this, &NoraviHomePageState::canRetryChanged);
    connect(messagesModel(), &QAbstractItemModel::rowsInserted, this, &NoraviHomePageState::canRetryChanged);
    connect(messagesModel(), &QAbstractItemModel::rowsRemoved, this, &NoraviHomePageState::canRetryChanged);
    connect(messagesModel(), &QAbstractItemModel::dataChanged, this, &NoraviHomePageState::canRetryChanged);
    connect(messagesModel(), &QAbstractItemModel::modelReset, this, &NoraviHomePageState::canRetryChanged);
    connect(m_history, &HistoryService::loadedChanged, this, &NoraviHomePageState::historyLoadedChanged);
    connect(m_history, &HistoryService::readEnded, this, &NoraviHomePageState::historyReadEnded);
    connect(m_history, &HistoryService::textScaleChanged, this, &NoraviHomePageState::textScaleChanged);
    connect(m_history, &HistoryService::typingSpeedChanged, this, &NoraviHomePageState::typingSpeedChanged);
    connect(m_history, &HistoryService::storeTrouble, m_notices, &NoticeQueue::show);
    connect(m_intake, &AttachmentIntake::selectedChanged, this,
            &NoraviHomePageState::selectedAttachmentChanged);
    connect(m_intake, &AttachmentIntake::draggingChanged, this, &NoraviHomePageState::isDraggingChanged);
    connect(m_intake, &AttachmentIntake::accepted, this, [this] {
        if (m_composerFocus)
            m_composerFocus->requestFocus();
    });
    connect(m_exchange, &ChatExchange::sendingChanged, this, &NoraviHomePageState::isSendingChanged);
    connect(m_exchange, &ChatExchange::typingChanged, this, &NoraviHomePageState::isTypingChanged);
    connect(m_exchange, &ChatExchange::busyChanged, this, &NoraviHomePageState::isBusyChanged);
    connect(m_exchange, &ChatExchange::busyChanged, this, &NoraviHomePageState::canRetryChanged);
    connect(m_exchange, &ChatExchange::turnChanged, this, &NoraviHomePageState::answerTurnChanged);
    connect(m_exchange->reveal(), &TypedReveal::textChanged, this, &NoraviHomePageState::typingTextChanged);
    connect(m_exchange, &ChatExchange::messageRecorded, this, [this] {
        if (m_composerController)
            m_composerController->clear();
    });
    connect(m_notices, &NoticeQueue::currentChanged, this, &NoraviHomePageState::currentNoticeChanged);
    connect(m_search, &ConversationSearch::finished, this, [this](const QString& query) {
        m_searchResultsQuery = query;
        emit searchResultsChanged();
    });
    // The marked words belong to the conversation the hit opened.
    connect(m_conversations, &ConversationList::currentIdChanged, this, [this] { setHighlight({}, -1); });
}

NoraviHomePageState::~NoraviHomePageState() {
    m_exportStop.request_stop();
    m_lifetime.detach();
    m_exchange->reveal()->end();
}

void NoraviHomePageState::start() {
    if (m_started)
        return;
    m_started = true;
    m_lifetime.attach();
    loadHistory();
    loadSettings();
}

void NoraviHomePageState::dispose() {
    m_exchange->abandon();
    m_lifetime.detach();
    m_exchange->reveal()->end();
    // Operations waiting for a dialog end with a no.
    clearHistoryConfirmation()->answer(false);
    attachmentFileRequest()->cancel();
    // Released in this order; QPointer turns each into null for anything still holding it.
    for (QObject* owned : std::initializer_list<QObject*>{m_composerController, m_composerFocus,
                                                          m_dashboardScroll, m_chatScroll})
        delete owned;
}

QString NoraviHomePageState::currentConversationTitle() const {
    const ConversationPtr c = currentConversation();
    return c ? c->title : QString();
}

QString NoraviHomePageState::currentNotice() const {
    return m_notices->current();
}

void NoraviHomePageState::setNoticeDuration(std::chrono::milliseconds duration) {
    m_notices->setDuration(duration);
}

std::chrono::milliseconds NoraviHomePageState::noticeDuration() const {
    return m_notices->duration();
}

void NoraviHomePageState::setWindow(QQuickWindow* window) {
    if (window == m_scrolling->window())
        return;
    m_scrolling->setWindow(window);
    emit windowChanged();
}

QVariantList NoraviHomePageState::subjects() const {
    QVariantList list;
    for (const SubjectData& s : studySubjects())
        list.append(QVariantMap{
            {QStringLiteral("title"), s.title},
            {QStringLiteral("subtitle"), s.subtitle},
            {QStringLiteral("icon"), s.icon},
            {QStringLiteral("prompt"), s.prompt},
        });
    return list;
}

void NoraviHomePageState::setSuggestedPrompt(const QString& prompt) {
    if (m_composerController)
        m_composerController->setTextWithCaretAtEnd(prompt);
    if (m_composerFocus)
        m_composerFocus->requestFocus();
}

void NoraviHomePageState::clearComposerAndSelection() {
    if (m_composerController)
        m_composerController->clear();
    m_intake->remove();
    m_exchange->reveal()->clearText();
}

void NoraviHomePageState::openConversation(const QString& id) {
    if (isBusy() || !conversations()->findById(id))
        return;
    m_conversations->setCurrentId(id);
    clearComposerAndSelection();
    m_scrolling->jumpToBottom();
}

void NoraviHomePageState::setSearchText(const QString& text) {
    if (text == m_search->query())
        return;
    m_search->setQuery(text);
    emit searchTextChanged();
    if (!m_search->active())
        setHighlight({}, -1);
}

void NoraviHomePageState::openSearchHit(const QString& conversationId, int messageIndex) {
    const ConversationPtr conversation = conversations()->findById(conversationId);
    if (isBusy() || !conversation)
        return;
    if (currentConversationId() != conversationId) {
        m_conversations->setCurrentId(conversationId);
        clearComposerAndSelection();
    }
    if (messageIndex >= 0 && messageIndex < conversation->messages.size()) {
        setHighlight(m_search->words(), messageIndex);
        m_scrolling->showMessage(messageIndex);
    } else {
        setHighlight({}, -1);
        m_scrolling->jumpToBottom();
    }
}

void NoraviHomePageState::setHighlight(QStringList words, int messageIndex) {
    if (words == m_highlightWords && messageIndex == m_highlightMessage)
        return;
    m_highlightWords = std::move(words);
    m_highlightMessage = messageIndex;
    emit searchHighlightChanged();
}

QCoro::Task<> NoraviHomePageState::deleteConversationTask(QString id) {
    m_conversations->remove(id);
    auto saving = saveHistory();
    co_await std::move(saving);
}

void NoraviHomePageState::newConversation() {
    if (isBusy())
        return;
    m_conversations->setCurrentId(std::nullopt);
    clearComposerAndSelection();
    m_scrolling->afterNextFrame([this, owner = m_lifetime.guard()] {
        if (owner.attached() && m_composerFocus)
            m_composerFocus->requestFocus();
    });
}

QCoro::Task<> NoraviHomePageState::clearHistoryTask() {
    const Lifetime::Guard owner = m_lifetime.guard();
    auto asking = m_conversations->clearIfConfirmed();
    const bool cleared = co_await std::move(asking);
    if (!cleared || !owner.attached())
        co_return;
    clearComposerAndSelection();
    auto saving = saveHistory();
    co_await std::move(saving);
}

QCoro::Task<> NoraviHomePageState::sendMessageTask() {
    if (!m_composerController)
        co_return;
    // The student goes on typing the next question while this one is answered.
    if (m_composerFocus)
        m_composerFocus->requestFocus();
    auto sending = m_exchange->send(m_composerController->text());
    co_await std::move(sending);
}

bool NoraviHomePageState::canRetry() const {
    const ConversationPtr conversation = currentConversation();
    return conversation && !isBusy() && ChatExchange::canRetry(*conversation);
}

QCoro::Task<> NoraviHomePageState::retryAnswerTask() {
    auto retrying = m_exchange->retry(currentConversation());
    co_await std::move(retrying);
}

QCoro::Task<> NoraviHomePageState::renameConversationTask(QString id, QString title) {
    if (!m_conversations->rename(id, title))
        co_return;
    auto saving = saveHistory();
    co_await std::move(saving);
}

QCoro::Task<bool> NoraviHomePageState::persistAttachment(SelectedAttachment selection,
                                                         std::shared_ptr<SavedAttachment> copy) {
    return noravi::persistAttachment(attachmentsFolder(), std::move(selection), std::move(copy));
}

void NoraviHomePageState::copyMessage(int index) {
    const QList<ChatMessage>& shown = messages();
    if (index < 0 || index >= shown.size() || shown[index].isUser)
        return;
    QGuiApplication::clipboard()->setText(shown[index].text);
    m_notices->show(QStringLiteral("Respuesta copiada"));
}

void NoraviHomePageState::copyLastReply() {
    const QList<ChatMessage>& shown = messages();
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (!shown[i].isUser) {
            copyMessage(int(i));
            return;
        }
    }
}

QUrl NoraviHomePageState::proposedExportFile(const QString& id, const QString& extension) const {
    const ConversationPtr found = conversations()->findById(id);
    if (!found)
        return {};
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(exportFileName(*found, extension)));
}

QCoro::Task<ExportResult> NoraviHomePageState::exportConversationTask(QString id, QString path,
                                                                      QString extension) {
    const Lifetime::Guard owner = m_lifetime.guard();
    const ConversationPtr found = conversations()->findById(id);
    ExportResult result;
    QString written;
    if (!found) {
        result.error = QStringLiteral("La conversación ya no está en el historial; no se exportó nada.");
    } else if (path.isEmpty()) {
        result.error = QStringLiteral("No se eligió dónde guardar la conversación; no se exportó nada.");
    } else {
        const ExportTarget target =
            exportTarget(path, extension == u"pdf" ? ExportFormat::Pdf : ExportFormat::Markdown,
                         QFileInfo(exportFileName(*found, QStringLiteral("md"))).completeBaseName());
        // A copy: a reply may arrive or the conversation be deleted while the file is written.
        Conversation snapshot = *found;
        QFuture<ExportResult> writing;
        if (target.format == ExportFormat::Pdf) {
            // A long conversation takes seconds to draw: a worker draws it, with a formula engine of its
            // own (one engine serves one thread), and the window keeps answering.
            writing = QtConcurrent::run([snapshot = std::move(snapshot), file = target.path,
                                         stop = m_exportStop.get_token()] {
                math::FormulaRenderer renderer;
                const PdfDocument pdf =
                    conversationPdf(snapshot, renderer, QTimeZone::systemTimeZone(), stop);
                if (pdf.stopped)
                    return ExportResult{QStringLiteral("Se cerró la ventana antes de terminar el PDF; no se "
                                                       "guardó nada.")};
                return saveExportFile(file, pdf.bytes);
            });
            // Said only when it takes long enough to be noticed.
            QTimer::singleShot(std::chrono::milliseconds(700), this, [this, writing] {
                if (!writing.isFinished())
                    m_notices->show(QStringLiteral("Exportando…"));
            });
        } else {
            writing = QtConcurrent::run([snapshot = std::move(snapshot), file = target.path] {
                return exportConversationMarkdown(snapshot, file);
            });
        }
        written = QFileInfo(target.path).fileName();
        result = co_await writing;
        if (!owner.alive())
            co_return result;
    }
    if (owner.attached())
        m_notices->show(result.ok() ? QStringLiteral("Conversación exportada: %1").arg(written)
                                    : result.error);
    emit exportEnded(result.error);
    co_return result;
}

} // namespace noravi
