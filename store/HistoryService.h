#pragma once

#include "async/Lifetime.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>

namespace noravi {

class ConversationListModel;
class PreferenceStore;

// The stored history and the two display settings, in the preference store of the data folder. A save
// waits until the stored history has been read, so that nothing written before overwrites it.
class HistoryService : public QObject {
    Q_OBJECT
public:
    static inline const QString historyKey = QStringLiteral("noravi_conversations_v2");
    static inline const QString textScaleKey = QStringLiteral("noravi_text_scale_v1");
    static inline const QString typingSpeedKey = QStringLiteral("noravi_typing_speed_v1");
    static inline const QString saveFailedNotice =
        QStringLiteral("No se pudo guardar el historial. Revisá el espacio libre en el disco.");

    // `owner` says whether the one that shows the history is still there and attached to its window.
    HistoryService(const QString& dataFolder, ConversationListModel* conversations, Lifetime::Guard owner,
                   QObject* parent = nullptr);

    // Whether the stored history was read while attached, so the screens may show the list.
    bool loaded() const { return m_loaded; }
    double textScale() const { return m_textScale; }
    // The one preference store of the data folder, for the other values kept there.
    PreferenceStore* store() const { return m_store; }
    qint64 typingSpeed() const { return m_typingSpeed; }

    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> loadSettings();
    QCoro::Task<> setTypingSpeed(qint64 milliseconds);
    QCoro::Task<> setTextScale(double factor);

signals:
    void loadedChanged();
    // The attempt to read the stored history ended, whether or not the owner is still attached.
    void readEnded();
    void textScaleChanged();
    void typingSpeedChanged();
    // A save failed after one that succeeded; told once per run of failures, only while attached.
    void saveFailed(const QString& notice);

private:
    QCoro::Task<> waitForRead();
    QCoro::Task<> writeSetting(std::function<QCoro::Task<bool>(PreferenceStore&)> write);
    void noteSaveOutcome(bool written);

    QString m_dataFolder;
    ConversationListModel* m_conversations;
    Lifetime::Guard m_owner;
    PreferenceStore* m_store;
    bool m_readEnded = false;
    bool m_loaded = false;
    bool m_lastSaveWritten = true;
    double m_textScale = 1.0;
    qint64 m_typingSpeed = 12;
};

} // namespace noravi
