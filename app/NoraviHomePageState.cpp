#include "app/NoraviHomePageState.h"

#include "app/Subjects.h"
#include "attachments/NoticeQueue.h"
#include "exchange/RevealPause.h"
#include "store/PreferenceStore.h"

#include <QCoroSignal>
#include <QDir>
#include <QNetworkAccessManager>

namespace noravi {

NoraviHomePageState::NoraviHomePageState(QUrl serverBaseUrl, QString dataFolder, QObject* parent)
    : QObject(parent), m_serverBaseUrl(std::move(serverBaseUrl)), m_dataFolder(std::move(dataFolder)),
      m_composerController(new TextController(this)), m_composerFocus(new FocusHandle(this)),
      m_dashboardScroll(new ScrollPosition(this)), m_chatScroll(new ScrollPosition(this)),
      m_conversations(new ConversationListModel(this)), m_messages(new MessageListModel(this)),
      m_store(new PreferenceStore(QDir(m_dataFolder).filePath(QStringLiteral("preferences.sqlite3")), this)),
      m_network(new QNetworkAccessManager(this)), m_notices(new NoticeQueue(this)),
      m_clearConfirmation(new ConfirmationRequest(this)), m_fileRequest(new FileDialogRequest(this)) {
    connect(m_notices, &NoticeQueue::currentChanged, this, &NoraviHomePageState::currentNoticeChanged);
    connect(m_conversations, &QAbstractItemModel::rowsRemoved, this,
            &NoraviHomePageState::syncCurrentConversation);
    connect(m_conversations, &QAbstractItemModel::modelReset, this,
            &NoraviHomePageState::syncCurrentConversation);
    connect(m_conversations, &QAbstractItemModel::rowsInserted, this,
            &NoraviHomePageState::syncCurrentConversation);
}

NoraviHomePageState::~NoraviHomePageState() {
    m_attached = false;
    endRevealPause(std::move(m_reveal));
}

void NoraviHomePageState::start() {
    if (m_started)
        return;
    m_started = true;
    m_attached = true;
    loadHistory();
    loadSettings();
}

void NoraviHomePageState::dispose() {
    // A reply received in full is not lost because the window closed while it was being revealed: it is
    // committed now and its save is issued before the store closes, which waits for it.
    std::shared_ptr<RevealInFlight> reveal = std::move(m_reveal);
    if (m_attached && reveal && !reveal->committed) {
        commitReveal(*reveal);
        saveHistory();
    }
    m_attached = false;
    endRevealPause(std::move(reveal));
    // Operations waiting for a dialog end with a no.
    m_clearConfirmation->answer(false);
    m_fileRequest->cancel();
    // Released in this order; QPointer turns each into null for anything still holding it.
    for (QObject* owned : std::initializer_list<QObject*>{m_composerController, m_composerFocus,
                                                          m_dashboardScroll, m_chatScroll})
        delete owned;
}

void NoraviHomePageState::endRevealPause(std::shared_ptr<RevealInFlight> reveal) {
    // The reveal resumes here, sees that the window is let go, and ends.
    if (reveal && reveal->pause)
        reveal->pause->wake();
}

ConversationPtr NoraviHomePageState::currentConversation() const {
    if (!m_currentConversationId)
        return nullptr;
    return m_conversations->findById(*m_currentConversationId);
}

QString NoraviHomePageState::currentConversationTitle() const {
    const ConversationPtr c = currentConversation();
    return c ? c->title : QString();
}

QString NoraviHomePageState::currentNotice() const {
    return m_notices->current();
}

QQuickWindow* NoraviHomePageState::window() const {
    return m_window;
}

void NoraviHomePageState::setWindow(QQuickWindow* window) {
    if (window == m_window)
        return;
    m_window = window;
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

void NoraviHomePageState::setDragging(bool dragging) {
    if (dragging == m_isDragging)
        return;
    m_isDragging = dragging;
    emit isDraggingChanged();
}

void NoraviHomePageState::setCurrentConversationId(std::optional<QString> id) {
    if (id == m_currentConversationId)
        return;
    m_currentConversationId = std::move(id);
    emit currentConversationIdChanged();
    syncCurrentConversation();
}

void NoraviHomePageState::syncCurrentConversation() {
    ConversationPtr current = currentConversation();
    if (current == m_messages->conversation())
        return;
    m_messages->setConversation(std::move(current));
    emit currentConversationChanged();
}

void NoraviHomePageState::setHistoryLoaded() {
    if (m_historyLoaded)
        return;
    m_historyLoaded = true;
    emit historyLoadedChanged();
}

void NoraviHomePageState::setSending(bool sending) {
    if (sending == m_isSending)
        return;
    const bool wasBusy = isBusy();
    m_isSending = sending;
    emit isSendingChanged();
    if (wasBusy != isBusy())
        emit isBusyChanged();
}

void NoraviHomePageState::setTyping(bool typing) {
    if (typing == m_isTyping)
        return;
    const bool wasBusy = isBusy();
    m_isTyping = typing;
    emit isTypingChanged();
    if (wasBusy != isBusy())
        emit isBusyChanged();
}

void NoraviHomePageState::setTypingText(const QString& text) {
    if (text == m_typingText)
        return;
    m_typingText = text;
    emit typingTextChanged();
}

void NoraviHomePageState::setSelectedAttachment(std::optional<SelectedAttachment> attachment) {
    if (attachment == m_selectedAttachment)
        return;
    m_selectedAttachment = std::move(attachment);
    emit selectedAttachmentChanged();
}

QCoro::Task<> NoraviHomePageState::waitForHistoryRead() {
    if (!m_historyLoadEnded)
        co_await qCoro(this, &NoraviHomePageState::historyReadEnded);
}

} // namespace noravi
