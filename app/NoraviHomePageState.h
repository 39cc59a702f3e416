#pragma once

#include "app/ConversationListModel.h"
#include "app/FocusHandle.h"
#include "app/MessageListModel.h"
#include "app/ScrollPosition.h"
#include "app/TextController.h"
#include "store/ChatRecords.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <optional>

class QNetworkAccessManager;

namespace noravi {

class PreferenceStore;

// The one state holder of the home screen. It owns every piece of mutable state; the screens read its
// properties and call its operations. The operations are spread over the subsystem folders, each file
// implementing its own slice (store/, exchange/, attachments/).
class NoraviHomePageState : public QObject {
    Q_OBJECT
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
    // The window is closing: releases the composer's controller, its focus handle and the two scroll
    // positions; operations still waiting end without touching anything.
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

    // Drag enter and leave over the window.
    Q_INVOKABLE void setDragging(bool dragging);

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
