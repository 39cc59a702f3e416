#pragma once

#include "app/ConversationListModel.h"
#include "app/FocusHandle.h"
#include "app/MessageListModel.h"
#include "app/ScrollPosition.h"
#include "app/TextController.h"
#include "attachments/FileDialogRequest.h"
#include "store/ChatRecords.h"
#include "store/ConfirmationRequest.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace noravi {

class NoticeQueue;
class PreferenceStore;
class RevealPause;

// The one state holder of the home screen. It owns every piece of mutable state; the screens read its
// properties and call its operations. The operations are spread over the subsystem folders, each file
// implementing its own slice (store/, exchange/, attachments/).
class NoraviHomePageState : public QObject {
    Q_OBJECT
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
        QString currentConversationTitle READ currentConversationTitle NOTIFY currentConversationChanged)
    Q_PROPERTY(noravi::MessageListModel* messages READ messagesModel CONSTANT)
    Q_PROPERTY(bool historyLoaded READ historyLoaded NOTIFY historyLoadedChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isTyping READ isTyping NOTIFY isTypingChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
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
    Q_PROPERTY(qint64 typingSpeed READ typingSpeed NOTIFY typingSpeedChanged)
    Q_PROPERTY(QVariantList subjects READ subjects CONSTANT)
    Q_PROPERTY(QUrl serverBaseUrl READ serverBaseUrl CONSTANT)
    // The transient notice on screen, "" when none shows.
    Q_PROPERTY(QString currentNotice READ currentNotice NOTIFY currentNoticeChanged)
    // The seams of the two dialogs the operations open: the window's dialogs follow them and answer.
    Q_PROPERTY(noravi::ConfirmationRequest* clearHistoryConfirmation READ clearHistoryConfirmation CONSTANT)
    Q_PROPERTY(noravi::FileDialogRequest* attachmentFileRequest READ attachmentFileRequest CONSTANT)
    // The window whose frames pace the scrolls and the focus that wait for the next frame.
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    static inline const QString historyKey = QStringLiteral("noravi_conversations_v2");
    static inline const QString textScaleKey = QStringLiteral("noravi_text_scale_v1");
    static inline const QString typingSpeedKey = QStringLiteral("noravi_typing_speed_v1");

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
    bool isAttached() const { return m_attached; }

    TextController* composerController() const { return m_composerController; }
    FocusHandle* composerFocus() const { return m_composerFocus; }
    ScrollPosition* dashboardScroll() const { return m_dashboardScroll; }
    ScrollPosition* chatScroll() const { return m_chatScroll; }
    ConversationListModel* conversations() const { return m_conversations; }
    MessageListModel* messagesModel() const { return m_messages; }

    const std::optional<QString>& currentConversationId() const { return m_currentConversationId; }
    QString currentConversationIdText() const { return m_currentConversationId.value_or(QString()); }
    ConversationPtr currentConversation() const;
    bool hasCurrentConversation() const { return currentConversation() != nullptr; }
    QString currentConversationTitle() const;
    // The open conversation's messages, or a shared empty list.
    const QList<ChatMessage>& messages() const { return m_messages->messages(); }

    bool historyLoaded() const { return m_historyLoaded; }
    bool isSending() const { return m_isSending; }
    bool isTyping() const { return m_isTyping; }
    bool isBusy() const { return m_isSending || m_isTyping; }
    bool isDragging() const { return m_isDragging; }
    QString typingText() const { return m_typingText; }

    const std::optional<SelectedAttachment>& selectedAttachment() const { return m_selectedAttachment; }
    bool hasSelectedAttachment() const { return m_selectedAttachment.has_value(); }
    QString selectedAttachmentName() const {
        return m_selectedAttachment ? m_selectedAttachment->name : QString();
    }
    QString selectedAttachmentPath() const {
        return m_selectedAttachment ? m_selectedAttachment->path : QString();
    }
    QString selectedAttachmentExtension() const {
        return m_selectedAttachment ? m_selectedAttachment->extension : QString();
    }
    bool selectedAttachmentIsImage() const { return m_selectedAttachment && m_selectedAttachment->isImage(); }
    bool selectedAttachmentIsPdf() const { return m_selectedAttachment && m_selectedAttachment->isPdf(); }

    double textScale() const { return m_textScale; }
    qint64 typingSpeed() const { return m_typingSpeed; }
    QVariantList subjects() const;
    QUrl serverBaseUrl() const { return m_serverBaseUrl; }
    QString dataFolder() const { return m_dataFolder; }
    PreferenceStore* preferenceStore() const { return m_store; }
    QNetworkAccessManager* networkAccessManager() const { return m_network; }
    QString currentNotice() const;
    ConfirmationRequest* clearHistoryConfirmation() const { return m_clearConfirmation; }
    FileDialogRequest* attachmentFileRequest() const { return m_fileRequest; }
    QQuickWindow* window() const;
    void setWindow(QQuickWindow* window);

    // Drag enter and leave over the window.
    Q_INVOKABLE void setDragging(bool dragging);
    // The dashboard's cards put their prompt into the composer this way only: the text is replaced, the
    // caret goes to its end and the composer asks for focus.
    Q_INVOKABLE void setSuggestedPrompt(const QString& prompt);

    // History and settings persistence (store/HistoryPersistence.cpp).
    QCoro::Task<> loadHistory();
    QCoro::Task<> saveHistory();
    QCoro::Task<> loadSettings();
    // Operations the screens call are Q_INVOKABLE and return a QmlTask; C++ callers and tests await the
    // coroutine of the same name with a Task suffix.
    Q_INVOKABLE QCoro::QmlTask setTypingSpeed(qint64 milliseconds) {
        return setTypingSpeedTask(milliseconds);
    }
    Q_INVOKABLE QCoro::QmlTask setTextScale(double factor) { return setTextScaleTask(factor); }
    QCoro::Task<> setTypingSpeedTask(qint64 milliseconds);
    QCoro::Task<> setTextScaleTask(double factor);

    // Conversation operations (store/ConversationOperations.cpp).
    ConversationPtr createConversation(const QString& titleSeed);
    void moveConversationToTop(const QString& id);
    Q_INVOKABLE void openConversation(const QString& id);
    Q_INVOKABLE QCoro::QmlTask deleteConversation(const QString& id) { return deleteConversationTask(id); }
    QCoro::Task<> deleteConversationTask(QString id);
    Q_INVOKABLE void newConversation();
    Q_INVOKABLE QCoro::QmlTask clearHistory() { return clearHistoryTask(); }
    QCoro::Task<> clearHistoryTask();

    // The send pipeline (exchange/SendPipeline.cpp).
    static constexpr std::chrono::milliseconds defaultExchangeLimit{90'000};
    static constexpr std::chrono::milliseconds defaultExchangeLimitWithFile{180'000};
    Q_INVOKABLE QCoro::QmlTask sendMessage() { return sendMessageTask(); }
    QCoro::Task<> sendMessageTask();
    // Bounds on a whole exchange, without and with a file; tests shorten them.
    void setExchangeTimeLimits(std::chrono::milliseconds withoutFile, std::chrono::milliseconds withFile);

    // The typed reveal of a reply and the moves of the conversation view (exchange/TypedReveal.cpp,
    // exchange/ChatScrolling.cpp).
    static constexpr qsizetype revealStepUnits = 4;
    static constexpr qsizetype revealScrollUnits = 24;
    static constexpr int chatScrollMilliseconds = 250;
    QCoro::Task<> typeAssistantResponse(ConversationPtr conversation, QString reply);
    void scrollChatToBottom();
    void jumpChatToBottom();

    // Attachment intake (attachments/AttachmentIntake.cpp).
    Q_INVOKABLE QCoro::QmlTask pickAttachment() { return pickAttachmentTask(); }
    QCoro::Task<> pickAttachmentTask();
    // The files of a drop on the window, as file URLs.
    Q_INVOKABLE void handleDroppedFiles(const QVariantList& urls);
    Q_INVOKABLE void acceptAttachment(const QString& extension, const QString& name, const QString& path);
    Q_INVOKABLE void showAttachmentError(const QString& message);
    Q_INVOKABLE void removeAttachment();
    void setNoticeDuration(std::chrono::milliseconds duration);

    // Permanent copies of sent files (attachments/AttachmentStorage.cpp). Fills `copy` and gives true
    // when the copy was made; never fails towards the caller.
    QCoro::Task<bool> persistAttachment(SelectedAttachment selection, std::shared_ptr<SavedAttachment> copy);
    QString attachmentsFolder() const;

signals:
    void currentConversationIdChanged();
    void currentConversationChanged();
    void historyLoadedChanged();
    void isSendingChanged();
    void isTypingChanged();
    void isBusyChanged();
    void isDraggingChanged();
    void typingTextChanged();
    void selectedAttachmentChanged();
    void textScaleChanged();
    void typingSpeedChanged();
    // The attempt to read the stored history ended, whether or not the window is still there.
    void historyReadEnded();
    void currentNoticeChanged();
    void windowChanged();

private:
    // Field setters: each emits its change signal, so QML redraws what depends on it.
    void setCurrentConversationId(std::optional<QString> id);
    void setHistoryLoaded();
    void setSending(bool sending);
    void setTyping(bool typing);
    void setTypingText(const QString& text);
    void setSelectedAttachment(std::optional<SelectedAttachment> attachment);
    // Keeps `messages` on the conversation that `currentConversationId` names.
    void syncCurrentConversation();
    // Saves wait for the stored history to be read, so that nothing written before overwrites it.
    QCoro::Task<> waitForHistoryRead();
    void noteSaveOutcome(bool written);

    // A reply being revealed, kept so that closing the window can still commit it.
    struct RevealInFlight {
        ConversationPtr conversation;
        QString reply;
        bool committed = false;
        // The reveal's current pause, which letting go of the window ends at once.
        RevealPause* pause = nullptr;
    };
    // Appends the revealed reply to its conversation and returns to idle, in one state update.
    void commitReveal(RevealInFlight& reveal);
    void endRevealPause(std::shared_ptr<RevealInFlight> reveal);
    // Runs `action` once the window has drawn its next frame; without a window, on the next turn of the
    // event loop.
    void afterNextFrame(std::function<void()> action);
    void clearComposerAndSelection();

    QUrl m_serverBaseUrl;
    QString m_dataFolder;
    bool m_attached = false;
    bool m_started = false;
    bool m_historyLoadEnded = false;

    QPointer<TextController> m_composerController;
    QPointer<FocusHandle> m_composerFocus;
    QPointer<ScrollPosition> m_dashboardScroll;
    QPointer<ScrollPosition> m_chatScroll;
    ConversationListModel* m_conversations;
    MessageListModel* m_messages;
    PreferenceStore* m_store;
    QNetworkAccessManager* m_network;
    NoticeQueue* m_notices;
    ConfirmationRequest* m_clearConfirmation;
    FileDialogRequest* m_fileRequest;
    QPointer<QQuickWindow> m_window;
    std::shared_ptr<RevealInFlight> m_reveal;
    // A send between its start and the moment it sets isSending, while it prepares its file.
    bool m_preparingSend = false;
    // Whether the last history save reached the disk; a failure after a success is told to the student.
    bool m_lastSaveWritten = true;
    std::chrono::milliseconds m_exchangeLimit = defaultExchangeLimit;
    std::chrono::milliseconds m_exchangeLimitWithFile = defaultExchangeLimitWithFile;

    std::optional<QString> m_currentConversationId;
    bool m_historyLoaded = false;
    bool m_isSending = false;
    bool m_isTyping = false;
    bool m_isDragging = false;
    QString m_typingText;
    std::optional<SelectedAttachment> m_selectedAttachment;
    double m_textScale = 1.0;
    qint64 m_typingSpeed = 12;
};

} // namespace noravi
