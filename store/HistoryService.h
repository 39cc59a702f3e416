#pragma once

#include "async/Lifetime.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>

namespace noravi {

class ConversationListModel;
class PreferenceStore;

// The stored history and the display settings (text size, typing speed, theme), in the preference store of
// the data folder. A save waits until the stored history has been read, so that nothing written before
// overwrites it; when it could not be read at start, the save reads it first.
class HistoryService : public QObject {
    Q_OBJECT
public:
    static inline const QString historyKey = QStringLiteral("noravi_conversations_v2");
    static inline const QString textScaleKey = QStringLiteral("noravi_text_scale_v1");
    static inline const QString typingSpeedKey = QStringLiteral("noravi_typing_speed_v1");
    static inline const QString themeKey = QStringLiteral("noravi_theme_v1");

    // `owner` says whether the one that shows the history is still there and attached to its window.
    HistoryService(const QString& dataFolder, ConversationListModel* conversations, Lifetime::Guard owner,
                   QObject* parent = nullptr);

    // Whether the stored history was read while attached, so the screens may show the list.
    bool loaded() const { return m_loaded; }
    double textScale() const { return m_textScale; }
    // The one preference store of the data folder, for the other values kept there.
    PreferenceStore* store() const { return m_store; }
    qint64 typingSpeed() const { return m_typingSpeed; }
    // "light", "dark" or "high-contrast"; a stored value that is none of them, or not text, reads as light.
    QString theme() const { return m_theme; }

    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> loadSettings();
    QCoro::Task<> setTypingSpeed(qint64 milliseconds);
    QCoro::Task<> setTextScale(double factor);
    QCoro::Task<> setTheme(const QString& theme);

signals:
    void loadedChanged();
    // The attempt to read the stored history ended, whether or not the owner is still attached.
    void readEnded();
    void textScaleChanged();
    void typingSpeedChanged();
    // The store could not be opened or written, or a damaged file of it was replaced; each notice told
    // once until a save succeeds, only while attached.
    void storeTrouble(const QString& notice);
    // A read of the stored history for a save ended.
    void storedReadEnded();
    void themeChanged();

private:
    // Reads the stored history into the list, behind the conversations already there.
    QCoro::Task<> readStored();
    // The same for a save, which joins a read already under way instead of reading again.
    QCoro::Task<> readStoredOnce();
    QCoro::Task<> waitForRead();
    QCoro::Task<> writeSetting(std::function<QCoro::Task<bool>(PreferenceStore&)> write);
    void noteSaveOutcome(bool written);
    void tell(const QString& notice);

    QString m_dataFolder;
    ConversationListModel* m_conversations;
    Lifetime::Guard m_owner;
    PreferenceStore* m_store;
    bool m_readEnded = false;
    bool m_loaded = false;
    // Whether the stored history has been read; until it is, nothing is written over it.
    bool m_historyRead = false;
    bool m_readingStored = false;
    QString m_told;
    double m_textScale = 1.0;
    qint64 m_typingSpeed = 12;
    QString m_theme = QStringLiteral("light");
};

} // namespace noravi
