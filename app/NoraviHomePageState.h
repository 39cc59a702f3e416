#pragma once

#include "app/FocusHandle.h"
#include "app/TextController.h"
#include "async/Lifetime.h"
#include "attachments/AttachmentIntake.h"
#include "attachments/FileDialogRequest.h"
#include "cards/CardService.h"
#include "exchange/AnswerTurn.h"
#include "exchange/ChatExchange.h"
#include "exchange/ChatScrolling.h"
#include "exchange/QuestionEdit.h"
#include "exchange/ScrollPosition.h"
#include "exchange/ServerAccess.h"
#include "exchange/TypedReveal.h"
#include "render/export/ExportFile.h"
#include "store/ChatRecords.h"
#include "store/ConfirmationRequest.h"
#include "store/ConversationList.h"
#include "store/ConversationListModel.h"
#include "store/HistoryService.h"
#include "store/MessageListModel.h"
#include "store/search/ConversationSearch.h"
#include "store/search/SearchIndexFollower.h"

#include <QAbstractItemModel>
#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

class QNetworkAccessManager;

namespace noravi {

class NoticeQueue;

// The one state holder of the home screen and the one object the screens talk to. It owns the state of
// every subsystem through the objects it composes (the conversation list and the history service of
// store/, the attachment intake, the chat exchange of exchange/), forwards their signals as its own, and
// joins them where an operation spans several.
class NoraviHomePageState : public QObject, public ServerAccess {
    Q_OBJECT
    Q_INTERFACES(noravi::ServerAccess)
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application")
    Q_PROPERTY(noravi::TextController* composerController READ composerController CONSTANT)
    Q_PROPERTY(noravi::FocusHandle* composerFocus READ composerFocus CONSTANT)
    Q_PROPERTY(noravi::ScrollPosition* dashboardScroll READ dashboardScroll CONSTANT)
    Q_PROPERTY(noravi::ScrollPosition* chatScroll READ chatScroll CONSTANT)
    Q_PROPERTY(noravi::ConversationListModel* conversations READ conversations CONSTANT)
    Q_PROPERTY(
        QString currentConversationId READ currentConversationIdText NOTIFY currentConversationIdChanged)
    Q_PROPERTY(bool hasCurrentConversation READ hasCurrentConversation NOTIFY currentConversationChanged)
    Q_PROPERTY(
        QString currentConversationTitle READ currentConversationTitle NOTIFY currentConversationTitleChanged)
    Q_PROPERTY(noravi::MessageListModel* messages READ messagesModel CONSTANT)
    Q_PROPERTY(bool historyLoaded READ historyLoaded NOTIFY historyLoadedChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isTyping READ isTyping NOTIFY isTypingChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    // The latest answer: which one it is, the conversation it answers and where its outcome stands there
    // once placed (-1 before). The view hands the revealed row to the message's row by these.
    Q_PROPERTY(int answerTurnId READ answerTurnId NOTIFY answerTurnChanged)
    Q_PROPERTY(QString answerConversationId READ answerConversationId NOTIFY answerTurnChanged)
    Q_PROPERTY(int answerOutcomeIndex READ answerOutcomeIndex NOTIFY answerTurnChanged)
    // Where the reply being regenerated stands in the open conversation while the new one is under way;
    // -1 otherwise. The view keeps that reply out of sight meanwhile.
    Q_PROPERTY(int answerReplacingIndex READ answerReplacingIndex NOTIFY answerReplacingChanged)
    // Whether the open conversation's newest question can be asked again (no answer, or a failure).
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY canRetryChanged)
    // The open conversation's newest reply that "Regenerar respuesta" replaces, and its newest question
    // that "Editar pregunta" takes back; -1 when there is none or an answer is under way.
    Q_PROPERTY(int regenerableReply READ regenerableReply NOTIFY canRetryChanged)
    Q_PROPERTY(int editableQuestion READ editableQuestion NOTIFY canRetryChanged)
    // Whether the composer holds a question taken back to be asked anew.
    Q_PROPERTY(bool isEditingQuestion READ isEditingQuestion NOTIFY isEditingQuestionChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)
    Q_PROPERTY(QString typingText READ typingText NOTIFY typingTextChanged)
    Q_PROPERTY(bool hasSelectedAttachment READ hasSelectedAttachment NOTIFY selectedAttachmentChanged)
    Q_PROPERTY(QString selectedAttachmentName READ selectedAttachmentName NOTIFY selectedAttachmentChanged)
    Q_PROPERTY(QString selectedAttachmentPath READ selectedAttachmentPath NOTIFY selectedAttachmentChanged)
    Q_PROPERTY(
        QString selectedAttachmentExtension READ selectedAttachmentExtension NOTIFY selectedAttachmentChanged)
    Q_PROPERTY(bool selectedAttachmentIsImage READ selectedAttachmentIsImage NOTIFY selectedAttachmentChanged)
    Q_PROPERTY(bool selectedAttachmentIsPdf READ selectedAttachmentIsPdf NOTIFY selectedAttachmentChanged)
    Q_PROPERTY(double textScale READ textScale NOTIFY textScaleChanged)
    // A number to the screens: QML has no 64-bit integer type.
    Q_PROPERTY(double typingSpeed READ typingSpeedNumber NOTIFY typingSpeedChanged)
    // "light", "dark" or "high-contrast".
    Q_PROPERTY(QString theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(QVariantList subjects READ subjects CONSTANT)
    Q_PROPERTY(QUrl serverBaseUrl READ serverBaseUrl CONSTANT)
    // The transient notice on screen, "" when none shows.
    Q_PROPERTY(QString currentNotice READ currentNotice NOTIFY currentNoticeChanged)
    // The action the notice on screen offers ("Deshacer"), "" when none.
    Q_PROPERTY(QString currentNoticeAction READ currentNoticeAction NOTIFY currentNoticeChanged)
    // The seams of the two dialogs the operations open: the window's dialogs follow them and answer.
    Q_PROPERTY(noravi::ConfirmationRequest* clearHistoryConfirmation READ clearHistoryConfirmation CONSTANT)
    Q_PROPERTY(noravi::FileDialogRequest* attachmentFileRequest READ attachmentFileRequest CONSTANT)
    // Search over every conversation: the field's text, the hits of the latest finished query and the text
    // they answer, and the words marked in the message a hit opened (none once the search is cleared).
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QAbstractItemModel* searchResults READ searchResults CONSTANT)
    Q_PROPERTY(QString searchResultsQuery READ searchResultsQuery NOTIFY searchResultsChanged)
    Q_PROPERTY(QStringList searchHighlightWords READ searchHighlightWords NOTIFY searchHighlightChanged)
    Q_PROPERTY(int searchHighlightMessage READ searchHighlightMessage NOTIFY searchHighlightChanged)
    // The flash cards made from replies (cards/CardService).
    Q_PROPERTY(noravi::CardService* cards READ cards CONSTANT)
    // The window whose frames pace the scrolls and the focus that wait for the next frame.
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    static inline const QString historyKey = HistoryService::historyKey;
    static inline const QString textScaleKey = HistoryService::textScaleKey;
    static inline const QString typingSpeedKey = HistoryService::typingSpeedKey;
    static inline const QString themeKey = HistoryService::themeKey;

    // `serverBaseUrl` is the assistant server, `dataFolder` the per-user application-support folder;
    // tests pass a loopback server and a temporary folder.
    NoraviHomePageState(QUrl serverBaseUrl, QString dataFolder, QObject* parent = nullptr);
    ~NoraviHomePageState() override;

    // Start-up once attached to the window: starts loadHistory, then loadSettings, awaiting neither.
    Q_INVOKABLE void start();
    // The window is closing: a reply being revealed is committed and saved, pending dialogs are answered
    // no, then the composer's controller, its focus handle and the two scroll positions are released;
    // operations still waiting end without touching anything.
    Q_INVOKABLE void dispose();

    TextController* composerController() const { return m_composerController; }
    FocusHandle* composerFocus() const { return m_composerFocus; }
    ScrollPosition* dashboardScroll() const { return m_dashboardScroll; }
    ScrollPosition* chatScroll() const { return m_chatScroll; }
    ConversationListModel* conversations() const { return m_conversations->model(); }
    MessageListModel* messagesModel() const { return m_conversations->messages(); }

    const std::optional<QString>& currentConversationId() const { return m_conversations->currentId(); }
    QString currentConversationIdText() const { return currentConversationId().value_or(QString()); }
    ConversationPtr currentConversation() const { return m_conversations->current(); }
    bool hasCurrentConversation() const { return currentConversation() != nullptr; }
    QString currentConversationTitle() const;
    // The open conversation's messages, or a shared empty list.
    const QList<ChatMessage>& messages() const { return messagesModel()->messages(); }

    bool historyLoaded() const { return m_history->loaded(); }
    bool isSending() const { return m_exchange->isSending(); }
    bool isTyping() const { return m_exchange->isTyping(); }
    bool isBusy() const { return m_exchange->isBusy(); }
    int answerTurnId() const { return m_exchange->turn() ? m_exchange->turn()->id() : 0; }
    QString answerConversationId() const {
        return m_exchange->turn() && m_exchange->turn()->conversation()
                   ? m_exchange->turn()->conversation()->id
                   : QString();
    }
    int answerOutcomeIndex() const {
        return m_exchange->turn() ? int(m_exchange->turn()->outcomeIndex()) : -1;
    }
    int answerReplacingIndex() const {
        const AnswerTurn* turn = m_exchange->turn();
        return isBusy() && turn->replacing() && turn->conversation() == currentConversation()
                   ? int(*turn->replacing())
                   : -1;
    }
    bool canRetry() const;
    int regenerableReply() const;
    int editableQuestion() const;
    bool isEditingQuestion() const { return m_questionEdit->active(); }
    bool isDragging() const { return m_intake->isDragging(); }
    QString typingText() const { return m_exchange->reveal()->text(); }

    const std::optional<SelectedAttachment>& selectedAttachment() const { return m_intake->selected(); }
    bool hasSelectedAttachment() const { return selectedAttachment().has_value(); }
    QString selectedAttachmentName() const {
        return hasSelectedAttachment() ? selectedAttachment()->name : QString();
    }
    QString selectedAttachmentPath() const {
        return hasSelectedAttachment() ? selectedAttachment()->path : QString();
    }
    QString selectedAttachmentExtension() const {
        return hasSelectedAttachment() ? selectedAttachment()->extension : QString();
    }
    bool selectedAttachmentIsImage() const {
        return hasSelectedAttachment() && selectedAttachment()->isImage();
    }
    bool selectedAttachmentIsPdf() const { return hasSelectedAttachment() && selectedAttachment()->isPdf(); }

    double textScale() const { return m_history->textScale(); }
    qint64 typingSpeed() const { return m_history->typingSpeed(); }
    double typingSpeedNumber() const { return double(typingSpeed()); }
    QString theme() const { return m_history->theme(); }
    QVariantList subjects() const;
    QUrl serverBaseUrl() const override { return m_exchange->serverBaseUrl(); }
    QString dataFolder() const { return m_dataFolder; }
    QNetworkAccessManager* networkAccessManager() const override { return m_exchange->network(); }
    QString currentNotice() const;
    QString currentNoticeAction() const;
    // Takes the action the notice on screen offers.
    Q_INVOKABLE void triggerNoticeAction();
    ConfirmationRequest* clearHistoryConfirmation() const { return m_conversations->clearConfirmation(); }
    FileDialogRequest* attachmentFileRequest() const { return m_intake->fileRequest(); }
    QQuickWindow* window() const { return m_scrolling->window(); }
    void setWindow(QQuickWindow* window);

    // Drag enter and leave over the window.
    Q_INVOKABLE void setDragging(bool dragging) { m_intake->setDragging(dragging); }
    // The dashboard's cards put their prompt into the composer this way only: the text is replaced, the
    // caret goes to its end and the composer asks for focus.
    Q_INVOKABLE void setSuggestedPrompt(const QString& prompt);

    // History and settings persistence (store/HistoryService).
    QCoro::Task<> loadHistory() { return m_history->load(); }
    QCoro::Task<> saveHistory() { return m_history->save(); }
    QCoro::Task<> loadSettings() { return m_history->loadSettings(); }
    // Operations the screens call are Q_INVOKABLE and return a QmlTask; C++ callers and tests await the
    // coroutine of the same name with a Task suffix.
    Q_INVOKABLE QCoro::QmlTask setTypingSpeed(qint64 milliseconds) {
        return setTypingSpeedTask(milliseconds);
    }
    Q_INVOKABLE QCoro::QmlTask setTextScale(double factor) { return setTextScaleTask(factor); }
    QCoro::Task<> setTypingSpeedTask(qint64 milliseconds) { return m_history->setTypingSpeed(milliseconds); }
    QCoro::Task<> setTextScaleTask(double factor) { return m_history->setTextScale(factor); }
    Q_INVOKABLE QCoro::QmlTask setTheme(const QString& theme) { return setThemeTask(theme); }
    QCoro::Task<> setThemeTask(const QString& theme) { return m_history->setTheme(theme); }

    // Conversation operations (store/ConversationList), joined here with the composer and the intake.
    ConversationPtr createConversation(const QString& titleSeed) {
        return m_conversations->create(titleSeed);
    }
    void moveConversationToTop(const QString& id) { m_conversations->moveToTop(id); }
    Q_INVOKABLE void openConversation(const QString& id);
    Q_INVOKABLE QCoro::QmlTask deleteConversation(const QString& id) { return deleteConversationTask(id); }
    QCoro::Task<> deleteConversationTask(QString id);
    Q_INVOKABLE void newConversation();
    Q_INVOKABLE QCoro::QmlTask clearHistory() { return clearHistoryTask(); }
    QCoro::Task<> clearHistoryTask();

    // The send pipeline (exchange/ChatExchange).
    static constexpr std::chrono::milliseconds defaultExchangeLimit = ChatExchange::defaultLimit;
    static constexpr std::chrono::milliseconds defaultExchangeLimitWithFile =
        ChatExchange::defaultLimitWithFile;
    Q_INVOKABLE QCoro::QmlTask sendMessage() { return sendMessageTask(); }
    QCoro::Task<> sendMessageTask();
    // The send button while an answer is under way, and Escape: stops waiting for the server, or shows
    // the rest of the reply being revealed.
    Q_INVOKABLE void stopAnswer() { m_exchange->stop(); }
    // Asks the open conversation's newest question again (refused while busy, as a send is).
    Q_INVOKABLE QCoro::QmlTask retryAnswer() { return retryAnswerTask(); }
    QCoro::Task<> retryAnswerTask();
    // Asks the newest question again for a reply to replace the newest one; the notice that follows
    // offers to put the previous reply back. Refused while busy.
    Q_INVOKABLE QCoro::QmlTask regenerateAnswer() { return regenerateAnswerTask(); }
    QCoro::Task<> regenerateAnswerTask();
    // Takes the newest question back into the composer, its text and its file; the next send replaces it
    // and its answer. Refused while busy.
    Q_INVOKABLE void editQuestion();
    // Gives up the edit: the composer is as it was before.
    Q_INVOKABLE void cancelQuestionEdit();
    // A new title for a conversation, saved; an empty one keeps the old.
    Q_INVOKABLE QCoro::QmlTask renameConversation(const QString& id, const QString& title) {
        return renameConversationTask(id, title);
    }
    QCoro::Task<> renameConversationTask(QString id, QString title);
    // Bounds on a whole exchange, without and with a file; tests shorten them.
    void setExchangeTimeLimits(std::chrono::milliseconds withoutFile, std::chrono::milliseconds withFile) {
        m_exchange->setTimeLimits(withoutFile, withFile);
    }
    std::chrono::milliseconds exchangeTimeLimit(bool withFile) const {
        return m_exchange->timeLimit(withFile);
    }

    // The typed reveal of a reply and the moves of the conversation view (exchange/TypedReveal,
    // exchange/ChatScrolling).
    static constexpr qsizetype revealStepUnits = TypedReveal::stepUnits;
    static constexpr qsizetype revealScrollUnits = TypedReveal::scrollUnits;
    static constexpr int chatScrollMilliseconds = ChatScrolling::scrollMilliseconds;
    QCoro::Task<> typeAssistantResponse(ConversationPtr conversation, QString reply) {
        return m_exchange->reveal(std::move(conversation), std::move(reply));
    }
    void scrollChatToBottom() { m_scrolling->scrollToBottom(); }
    void jumpChatToBottom() { m_scrolling->jumpToBottom(); }

    // Attachment intake (attachments/AttachmentIntake).
    Q_INVOKABLE QCoro::QmlTask pickAttachment() { return pickAttachmentTask(); }
    QCoro::Task<> pickAttachmentTask() { return m_intake->pick(); }
    // The files of a drop on the window, as file URLs.
    Q_INVOKABLE void handleDroppedFiles(const QVariantList& urls) { m_intake->handleDroppedFiles(urls); }
    Q_INVOKABLE void acceptAttachment(const QString& extension, const QString& name, const QString& path) {
        m_intake->accept(extension, name, path);
    }
    Q_INVOKABLE void showAttachmentError(const QString& message) { m_intake->showError(message); }
    Q_INVOKABLE void removeAttachment() { m_intake->remove(); }
    void setNoticeDuration(std::chrono::milliseconds duration);
    std::chrono::milliseconds noticeDuration() const;

    // Search over every conversation (store/search).
    QString searchText() const { return m_search->query(); }
    void setSearchText(const QString& text);
    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }
    QAbstractItemModel* searchResults() const { return m_search->results(); }
    ConversationSearch* search() const { return m_search; }
    QString searchResultsQuery() const { return m_searchResultsQuery; }
    QStringList searchHighlightWords() const { return m_highlightWords; }
    int searchHighlightMessage() const { return m_highlightMessage; }
    // Opens a hit's conversation at its message, the search's words marked there; refused while busy, as
    // opening any conversation is. A message index of -1 (a hit in the title) opens at the end.
    Q_INVOKABLE void openSearchHit(const QString& conversationId, int messageIndex);
    // Taking a reply or a conversation away. A copy puts the reply's text on the clipboard as stored:
    // markup and TeX between dollar signs.
    Q_INVOKABLE void copyMessage(int index);
    // The newest stored reply of the open conversation; a reply still being revealed is not one yet.
    Q_INVOKABLE void copyLastReply();
    // Where the save dialog proposes to export: the title as file name, in the student's documents.
    Q_INVOKABLE QUrl proposedExportFile(const QString& id, const QString& extension) const;
    // Writes the conversation as it is now; the format follows the file's extension ("md" or "pdf"), or
    // `extension` (the type chosen in the dialog) when the name has neither or is the proposed one.
    // Nothing stored changes; a notice tells how it went, and exportEnded follows.
    Q_INVOKABLE void exportConversation(const QString& id, const QString& path,
                                        const QString& extension = QStringLiteral("md")) {
        exportConversationTask(id, path, extension);
    }
    // The same for the dialog's file URL.
    Q_INVOKABLE void exportConversationToFile(const QString& id, const QUrl& file, const QString& extension) {
        exportConversationTask(id, file.toLocalFile(), extension);
    }
    QCoro::Task<ExportResult> exportConversationTask(QString id, QString path, QString extension);

    // Flash cards (cards/). The editor's draft for reply `index` of the open conversation, or for
    // `selection` of it: front, back, tags (one text) and conversationId; empty when it is no reply.
    CardService* cards() const { return m_cards; }
    // A map, handed to QML as a plain value.
    Q_INVOKABLE QVariant cardDraft(int index, const QString& selection = {}) const;
    // Where the save dialog proposes to export the cards: "Noravi IA.apkg" in the student's documents.
    Q_INVOKABLE QUrl proposedCardsExportFile() const;
    // Writes every card as an Anki package ("apkg") or text file ("txt"), the type as exportConversation
    // reads it; a notice tells how it went, and cardsExportEnded follows.
    Q_INVOKABLE void exportCardsToFile(const QString& path, const QString& extension) {
        exportCardsTask(path, extension);
    }
    QCoro::Task<ExportResult> exportCardsTask(QString path, QString extension);

    // Permanent copies of sent files (attachments/AttachmentCopy). Fills `copy` and gives true when the
    // copy was made; never fails towards the caller.
    QCoro::Task<bool> persistAttachment(SelectedAttachment selection, std::shared_ptr<SavedAttachment> copy);
    QString attachmentsFolder() const { return m_intake->attachmentsFolder(); }

signals:
    void currentConversationIdChanged();
    void currentConversationChanged();
    void currentConversationTitleChanged();
    void answerTurnChanged();
    void canRetryChanged();
    void answerReplacingChanged();
    void isEditingQuestionChanged();
    void historyLoadedChanged();
    void isSendingChanged();
    void isTypingChanged();
    void isBusyChanged();
    void isDraggingChanged();
    void typingTextChanged();
    void selectedAttachmentChanged();
    void textScaleChanged();
    void typingSpeedChanged();
    void themeChanged();
    // The attempt to read the stored history ended, whether or not the window is still there.
    void historyReadEnded();
    void currentNoticeChanged();
    void windowChanged();
    void searchTextChanged();
    void searchResultsChanged();
    void searchHighlightChanged();
    // An export ended: `error` is empty when the file was written, otherwise the student's explanation.
    void exportEnded(const QString& error);
    void cardsExportEnded(const QString& error);

private:
    void clearComposerAndSelection();
    void setHighlight(QStringList words, int messageIndex);

    // First: the objects composed below take its guard.
    Lifetime m_lifetime;
    QString m_dataFolder;
    bool m_started = false;

    QPointer<TextController> m_composerController;
    QPointer<FocusHandle> m_composerFocus;
    QPointer<ScrollPosition> m_dashboardScroll;
    QPointer<ScrollPosition> m_chatScroll;
    NoticeQueue* m_notices;
    // Asks the exports still drawing to stop when the window goes.
    std::stop_source m_exportStop;
    ConversationList* m_conversations;
    HistoryService* m_history;
    AttachmentIntake* m_intake;
    ChatScrolling* m_scrolling;
    ChatExchange* m_exchange;
    QuestionEdit* m_questionEdit;
    ConversationSearch* m_search;
    CardService* m_cards;
    SearchIndexFollower* m_searchFollower;
    QString m_searchResultsQuery;
    QStringList m_highlightWords;
    int m_highlightMessage = -1;
};

} // namespace noravi
