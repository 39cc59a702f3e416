/*
 * Joins the home screen's subsystems and runs the operations that span several of them. The
 * constructor builds the parts around one shared lifetime and turns their signals into the
 * screen's own; start() then attaches that lifetime and begins loading. Calls that open a
 * conversation or start a new one are refused while an answer is under way, and change the
 * conversation list, the composer and the attachment together. Coroutines that touch this object
 * after a wait take a guard first and test it afterwards, since dispose() or the destructor may
 * have run meanwhile. dispose() also deletes the composer and scroll objects, which is why their
 * pointers are tested before use.
 */
#include "app/NoraviHomePageState.h"

#include "app/Subjects.h"
#include "attachments/AttachmentCopy.h"
#include "attachments/NoticeQueue.h"
#include "cards/CardDraft.h"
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

// Members are initialised in the order the header declares them, whatever the order written here.
// The later parts take the earlier ones as arguments: the history needs the conversation list's
// model, and the exchange needs the list, the history, the intake and the scrolling. Moving a
// declaration in the header could hand a part an unset pointer. The folder is read from
// m_dataFolder because the parameter has been moved from.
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
      m_questionEdit(new QuestionEdit(this)), m_search(new ConversationSearch(&readingText, this)),
      m_cards(new CardService(m_history->store(), m_dataFolder, m_lifetime.guard(), this)),
      m_searchFollower(new SearchIndexFollower(m_conversations->model(), m_search, this)) {
    connect(m_conversations, &ConversationList::currentIdChanged, this,
            &NoraviHomePageState::currentConversationIdChanged);
    connect(m_conversations, &ConversationList::currentChanged, this,
            &NoraviHomePageState::currentConversationChanged);
    connect(m_conversations, &ConversationList::currentChanged, this,
            &NoraviHomePageState::currentConversationTitleChanged);
    // The signal names the renamed conversation, which need not be the open one; only a new title
    // for the open one changes what currentConversationTitle() gives.
    connect(m_conversations, &ConversationList::titleChanged, this, [this](const QString& id) {
        if (currentConversationId() == id)
            emit currentConversationTitleChanged();
    });
    // canRetry, regenerableReply and editableQuestion share canRetryChanged and are worked out on
    // each read from the open conversation, its messages and isBusy(). The connections here, on
    // the message model and on busyChanged cover those inputs; without one of them a QML binding
    // would keep an old value.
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
    connect(m_history, &HistoryService::storeTrouble, m_notices,
            [this](const QString& text) { m_notices->show(text); });
    connect(m_history, &HistoryService::themeChanged, this, &NoraviHomePageState::themeChanged);
    connect(m_cards, &CardService::saveFailed, m_notices,
            [this](const QString& text) { m_notices->show(text); });
    connect(m_intake, &AttachmentIntake::selectedChanged, this,
            &NoraviHomePageState::selectedAttachmentChanged);
    connect(m_intake, &AttachmentIntake::draggingChanged, this, &NoraviHomePageState::isDraggingChanged);
    // An accepted file brings the keyboard back to the composer, so that the question can be typed
    // at once. The focus handle is null after dispose().
    connect(m_intake, &AttachmentIntake::accepted, this, [this] {
        if (m_composerFocus)
            m_composerFocus->requestFocus();
    });
    connect(m_exchange, &ChatExchange::sendingChanged, this, &NoraviHomePageState::isSendingChanged);
    connect(m_exchange, &ChatExchange::typingChanged, this, &NoraviHomePageState::isTypingChanged);
    connect(m_exchange, &ChatExchange::busyChanged, this, &NoraviHomePageState::isBusyChanged);
    connect(m_exchange, &ChatExchange::busyChanged, this, &NoraviHomePageState::canRetryChanged);
    connect(m_exchange, &ChatExchange::turnChanged, this, &NoraviHomePageState::answerTurnChanged);
    // answerReplacingIndex() depends on the turn, on isBusy() and on which conversation is open,
    // so this connection and the next two each announce it.
    connect(m_exchange, &ChatExchange::turnChanged, this, &NoraviHomePageState::answerReplacingChanged);
    connect(m_exchange, &ChatExchange::busyChanged, this, &NoraviHomePageState::answerReplacingChanged);
    connect(m_conversations, &ConversationList::currentChanged, this,
            &NoraviHomePageState::answerReplacingChanged);
    connect(m_exchange, &ChatExchange::regenerateFailed, this,
            [this](const QString& text) { m_notices->show(text); });
    // The notice may be pressed long after the reply arrived, so its action carries its own copy
    // of what was replaced, and a guard that keeps it from reaching the exchange once the window
    // is detached.
    connect(m_exchange, &ChatExchange::replyRegenerated, this, [this](const RegeneratedReply& regenerated) {
        m_notices->show(QStringLiteral("Respuesta regenerada"), QStringLiteral("Deshacer"),
                        [this, regenerated, owner = m_lifetime.guard()] {
                            if (owner.attached())
                                m_exchange->restoreReply(regenerated);
                        });
    });
    connect(m_questionEdit, &QuestionEdit::activeChanged, this,
            &NoraviHomePageState::isEditingQuestionChanged);
    // The edit belongs to the open conversation: opening another, or none, ends it.
    connect(m_conversations, &ConversationList::currentIdChanged, this, [this] {
        // active() is tested first because question() is dereferenced next. The current id is an
        // optional: with no conversation open it differs from any string, so the edit ends then
        // too.
        if (m_questionEdit->active() && m_questionEdit->question()->conversationId != currentConversationId())
            m_questionEdit->end();
    });
    connect(m_exchange->reveal(), &TypedReveal::textChanged, this, &NoraviHomePageState::typingTextChanged);
    // The composer is emptied on this signal and not in sendMessageTask(), so a send that ends
    // before its message is recorded leaves the typed text and the edit in place. The composer
    // contents that end() returns are dropped here, whereas cancelQuestionEdit() restores them.
    connect(m_exchange, &ChatExchange::messageRecorded, this, [this] {
        m_questionEdit->end();
        if (m_composerController)
            m_composerController->clear();
    });
    connect(m_notices, &NoticeQueue::currentChanged, this, &NoraviHomePageState::currentNoticeChanged);
    // The query is kept beside its hits because the field's text may have moved on by the time a
    // search finishes; the screen can compare the two.
    connect(m_search, &ConversationSearch::finished, this, [this](const QString& query) {
        m_searchResultsQuery = query;
        emit searchResultsChanged();
    });
    // The marked words belong to the conversation the hit opened.
    connect(m_conversations, &ConversationList::currentIdChanged, this, [this] { setHighlight({}, -1); });
    // Opening a conversation, from the list or from a search hit, also leaves the flash cards'
    // screen.
    connect(m_conversations, &ConversationList::currentIdChanged, this,
            [this] { m_cards->setScreenShown(false); });
}

// A PDF worker holds a copy of its conversation and a stop token, not this object, so it is asked
// to stop and is not waited for. Detaching must happen in this body: m_lifetime is destroyed with
// the members, before QObject's destructor deletes the child objects that hold its guards.
NoraviHomePageState::~NoraviHomePageState() {
    m_exportStop.request_stop();
    m_lifetime.detach();
    m_exchange->reveal()->end();
}

// A second call does nothing, so the history is not loaded twice. The lifetime is attached before
// the loads begin, because operations holding a guard treat a detached one as a closed window. The
// returned tasks are dropped: they run on by themselves.
void NoraviHomePageState::start() {
    if (m_started)
        return;
    m_started = true;
    m_lifetime.attach();
    loadHistory();
    loadSettings();
    m_cards->load();
}

// The order matters. abandon() settles the reply under way while the lifetime is still attached;
// after detach(), a waiting operation that wakes up finds the window gone.
void NoraviHomePageState::dispose() {
    m_exchange->abandon();
    m_lifetime.detach();
    m_exchange->reveal()->end();
    // Operations waiting for a dialog end with a no.
    clearHistoryConfirmation()->answer(false);
    // Both dialogs are answered before the deletes below, so an operation woken by its answer does
    // not meet half-released objects.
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

QString NoraviHomePageState::currentNoticeAction() const {
    return m_notices->currentAction();
}

void NoraviHomePageState::triggerNoticeAction() {
    // The action waits on screen for a reply under way to end, as the other actions do.
    if (!isBusy())
        m_notices->triggerAction();
}

void NoraviHomePageState::setNoticeDuration(std::chrono::milliseconds duration) {
    m_notices->setDuration(duration);
}

std::chrono::milliseconds NoraviHomePageState::noticeDuration() const {
    return m_notices->duration();
}

void NoraviHomePageState::setWindow(QQuickWindow* window) {
    // Setting the same window again emits nothing, which keeps a binding on the property from
    // being run for no change.
    if (window == m_scrolling->window())
        return;
    m_scrolling->setWindow(window);
    emit windowChanged();
}

// Each subject becomes a map, whose keys QML reads like properties. The list is built anew on each
// read, and the property is constant, so no signal goes with it.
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

// The draft text, the selected file and the revealed text belong to the conversation being left,
// so they go together. The callers that open or start a conversation have already refused to act
// during an answer.
void NoraviHomePageState::clearComposerAndSelection() {
    if (m_composerController)
        m_composerController->clear();
    m_intake->remove();
    m_exchange->reveal()->clearText();
}

// An unknown id is refused before anything changes. Opening the conversation that is already open
// still empties the composer and jumps to the end, unlike a search hit in it.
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
    // Read after setQuery(), since the new text decides whether a search is active. While one is,
    // the marks of the last opened hit stay, even if the words typed have changed.
    if (!m_search->active())
        setHighlight({}, -1);
}

void NoraviHomePageState::openSearchHit(const QString& conversationId, int messageIndex) {
    const ConversationPtr conversation = conversations()->findById(conversationId);
    if (isBusy() || !conversation)
        return;
    // A hit in the conversation already open keeps the draft and the selected file; only a change
    // of conversation clears them.
    if (currentConversationId() != conversationId) {
        m_conversations->setCurrentId(conversationId);
        clearComposerAndSelection();
    }
    // Hits come from an earlier search, so the index is checked against the messages as they are
    // now. With 4 messages, 3 is shown and marked, while 4 or -1 opens at the end with no marks.
    if (messageIndex >= 0 && messageIndex < conversation->messages.size()) {
        // This must follow setCurrentId(): the change of conversation clears the marks through
        // currentIdChanged, and would wipe them if they were set before it.
        setHighlight(m_search->words(), messageIndex);
        m_scrolling->showMessage(messageIndex);
    } else {
        setHighlight({}, -1);
        m_scrolling->jumpToBottom();
    }
}

// Words and message index share one signal, so both are stored before it is emitted and a reader
// never sees new words with an old index.
void NoraviHomePageState::setHighlight(QStringList words, int messageIndex) {
    if (words == m_highlightWords && messageIndex == m_highlightMessage)
        return;
    m_highlightWords = std::move(words);
    m_highlightMessage = messageIndex;
    emit searchHighlightChanged();
}

// The conversation leaves the list at once and only the saving is awaited. Nothing of this object
// is touched after the wait, so no guard is taken.
QCoro::Task<> NoraviHomePageState::deleteConversationTask(QString id) {
    m_conversations->remove(id);
    auto saving = saveHistory();
    co_await std::move(saving);
}

void NoraviHomePageState::newConversation() {
    if (isBusy())
        return;
    m_conversations->setCurrentId(std::nullopt);
    // Repeated here for the case where no conversation was open: the id then stays empty, and the
    // cards' screen must close all the same.
    m_cards->setScreenShown(false);
    clearComposerAndSelection();
    // The focus is asked for one frame later, when the view has had time to follow the change.
    // dispose() may come in between, hence the guard and the pointer test.
    m_scrolling->afterNextFrame([this, owner = m_lifetime.guard()] {
        if (owner.attached() && m_composerFocus)
            m_composerFocus->requestFocus();
    });
}

QCoro::Task<> NoraviHomePageState::clearHistoryTask() {
    // Taken before the question is asked, because the dialog may stay open until the window
    // closes. dispose() answers it with a no, and the task then ends without touching the
    // composer.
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
    // The text is read now, so what is typed during the answer is not part of this send. With an
    // edit active, question() names the message that the send replaces; otherwise it holds none.
    auto sending = m_exchange->send(m_composerController->text(), m_questionEdit->question());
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

// Gives -1 for no open conversation and during an answer, so the screens need only test for a
// negative index.
int NoraviHomePageState::regenerableReply() const {
    const ConversationPtr conversation = currentConversation();
    return conversation && !isBusy() ? int(ChatExchange::regenerableReply(*conversation)) : -1;
}

int NoraviHomePageState::editableQuestion() const {
    const ConversationPtr conversation = currentConversation();
    return conversation && !isBusy() ? int(ChatExchange::newestQuestion(*conversation)) : -1;
}

QCoro::Task<> NoraviHomePageState::regenerateAnswerTask() {
    // As after a send: the student may stop it with Escape, or write the next question meanwhile.
    if (m_composerFocus && !isBusy())
        m_composerFocus->requestFocus();
    // Called even while busy: the test above only keeps a refused request from moving the focus.
    auto regenerating = m_exchange->regenerate(currentConversation());
    co_await std::move(regenerating);
}

void NoraviHomePageState::editQuestion() {
    const ConversationPtr conversation = currentConversation();
    // A negative index also stands for no open conversation, so once past the test below the
    // conversation is not null and the index can be used.
    const int index = editableQuestion();
    if (index < 0 || !m_composerController)
        return;
    const ChatMessage& asked = conversation->messages[index];
    // The composer's text and file are saved before the lines below overwrite them;
    // cancelQuestionEdit() puts them back from here.
    m_questionEdit->begin(EditedQuestion{conversation->id, index},
                          QuestionEdit::Composer{m_composerController->text(), m_intake->selected()});
    m_composerController->setTextWithCaretAtEnd(asked.text);
    // What was selected before does not stay: a stored copy gone from the disk leaves none, and says so.
    m_intake->remove();
    // A file is taken back only when both its path and its name were stored; a missing extension
    // is passed on as an empty one.
    if (asked.attachmentPath && asked.attachmentName)
        m_intake->accept(asked.attachmentExtension.value_or(QString()), *asked.attachmentName,
                         *asked.attachmentPath);
    if (m_composerFocus)
        m_composerFocus->requestFocus();
}

void NoraviHomePageState::cancelQuestionEdit() {
    if (!m_questionEdit->active())
        return;
    const QuestionEdit::Composer before = m_questionEdit->end();
    if (m_composerController)
        m_composerController->setTextWithCaretAtEnd(before.text);
    // The edited question's file goes first: if nothing was selected before the edit, the composer
    // must end up without a file.
    m_intake->remove();
    if (before.selection)
        m_intake->accept(before.selection->extension, before.selection->name, before.selection->path);
}

QCoro::Task<> NoraviHomePageState::renameConversationTask(QString id, QString title) {
    // A refused title, such as an empty one, changes nothing and so is not saved.
    if (!m_conversations->rename(id, title))
        co_return;
    auto saving = saveHistory();
    co_await std::move(saving);
}

QCoro::Task<bool> NoraviHomePageState::persistAttachment(SelectedAttachment selection,
                                                         std::shared_ptr<SavedAttachment> copy) {
    // The namespace is written out because this method hides the free function of the same name.
    return noravi::persistAttachment(attachmentsFolder(), std::move(selection), std::move(copy));
}

void NoraviHomePageState::copyMessage(int index) {
    const QList<ChatMessage>& shown = messages();
    // An index out of range or one of the student's own messages is ignored, with no change to the
    // clipboard and no notice.
    if (index < 0 || index >= shown.size() || shown[index].isUser)
        return;
    QGuiApplication::clipboard()->setText(shown[index].text);
    m_notices->show(QStringLiteral("Respuesta copiada"));
}

void NoraviHomePageState::copyLastReply() {
    const QList<ChatMessage>& shown = messages();
    // Searches from the end, so a newest question without a reply is passed over: with question,
    // reply, question it tries 2 and copies 1. The index is signed, so an empty list starts at -1
    // and the loop does not run.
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
    // The system may name a documents folder that is missing or does not exist; the home folder
    // takes its place.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(exportFileName(*found, extension)));
}

// An unknown conversation and an empty path become an error text instead of an early return, so
// these cases too end with a notice and exportEnded, which a waiting dialog can rely on.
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
        // A type other than "pdf" counts as Markdown. The proposed name goes along so that a dot
        // in a title is not read as an extension: completeBaseName() drops only the last part,
        // turning "Tema 1.2.md" into "Tema 1.2".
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
                // The token shares its state with m_exportStop and stays valid after this object
                // is destroyed. A stopped drawing comes back marked as such and is not written to
                // disk.
                const PdfDocument pdf =
                    conversationPdf(snapshot, renderer, QTimeZone::systemTimeZone(), stop);
                if (pdf.stopped)
                    return ExportResult{QStringLiteral("Se cerró la ventana antes de terminar el PDF; no se "
                                                       "guardó nada.")};
                return saveExportFile(file, pdf.bytes);
            });
            // Said only when it takes long enough to be noticed.
            QTimer::singleShot(std::chrono::milliseconds(700), this, [this, writing] {
                // The copied future sees the same state as the awaited one. A PDF done in 300 ms
                // shows nothing, one that takes 2 seconds brings the notice at 700 ms. The timer
                // belongs to this object and does not fire after its destruction.
                if (!writing.isFinished())
                    m_notices->show(QStringLiteral("Exportando…"));
            });
        } else {
            writing = QtConcurrent::run([snapshot = std::move(snapshot), file = target.path] {
                return exportConversationMarkdown(snapshot, file);
            });
        }
        // Taken from the target and not from the path given, because the target may have gained an
        // extension.
        written = QFileInfo(target.path).fileName();
        result = co_await writing;
        // Alive and attached differ. Once the object is destroyed no member may be touched, so the
        // task ends here without a signal; after dispose() alone it goes on, skips the notice and
        // still emits exportEnded.
        if (!owner.alive())
            co_return result;
    }
    if (owner.attached())
        m_notices->show(result.ok() ? QStringLiteral("Conversación exportada: %1").arg(written)
                                    : result.error);
    emit exportEnded(result.error);
    co_return result;
}

QVariant NoraviHomePageState::cardDraft(int index, const QString& selection) const {
    const ConversationPtr open = currentConversation();
    if (!open)
        return QVariantMap();
    const CardDraft draft = cardDraftFor(*open, index, selection);
    // A draft without a conversation id is how cardDraftFor() says that there is nothing to make a
    // card from; QML then gets an empty map.
    if (draft.conversationId.isEmpty())
        return QVariantMap();
    // The tags become one text for the editor's field: "a" and "b" give "a b".
    return QVariantMap{{QStringLiteral("front"), draft.front},
                       {QStringLiteral("back"), draft.back},
                       {QStringLiteral("tags"), draft.tags.join(QLatin1Char(' '))},
                       {QStringLiteral("conversationId"), draft.conversationId}};
}

QUrl NoraviHomePageState::proposedCardsExportFile() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Noravi IA.apkg")));
}

QCoro::Task<ExportResult> NoraviHomePageState::exportCardsTask(QString path, QString extension) {
    const Lifetime::Guard owner = m_lifetime.guard();
    // A typed ".apkg" or ".txt" decides; another name takes the chosen type's extension.
    const QString lower = path.toLower();
    // The test ignores case. "notas.TXT" is written as text even with "apkg" chosen, and "notas"
    // with "txt" becomes "notas.txt". Another ending is kept in the name, so "notas.md" with
    // "apkg" becomes "notas.md.apkg".
    const bool text = lower.endsWith(u".txt") || (!lower.endsWith(u".apkg") && extension == u"txt");
    // An empty path stays empty; with an extension added it would look like a real file name to
    // the service.
    if (!path.isEmpty() && !lower.endsWith(u".txt") && !lower.endsWith(u".apkg"))
        path += text ? QStringLiteral(".txt") : QStringLiteral(".apkg");
    // Filled by the service rather than awaited as a value (GCC 12 can destroy a non-trivial co_await
    // result twice).
    auto outcome = std::make_shared<ExportResult>();
    co_await m_cards->exportCards(
        path, text ? CardService::ExportType::Text : CardService::ExportType::Package, outcome);
    const ExportResult result = *outcome;
    // The same two steps as in exportConversationTask(): nothing of a destroyed object is touched,
    // and a merely detached one gives its signal without a notice.
    if (!owner.alive())
        co_return result;
    if (owner.attached())
        m_notices->show(result.ok()
                            ? QStringLiteral("Tarjetas exportadas: %1").arg(QFileInfo(path).fileName())
                            : result.error);
    emit cardsExportEnded(result.error);
    co_return result;
}

} // namespace noravi
