#include "store/HistoryService.h"

#include "store/ChatJsonWriter.h"
#include "store/ConversationListModel.h"
#include "store/HistoryCodec.h"
#include "store/HistoryStreamDecoder.h"
#include "store/PreferenceStore.h"
#include "store/StoreFailure.h"
#include "store/UnreadableHistoryBackup.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QtConcurrent>

namespace noravi {

namespace {

QList<ConversationPtr> shared(std::vector<Conversation> conversations) {
    QList<ConversationPtr> list;
    list.reserve(qsizetype(conversations.size()));
    for (Conversation& c : conversations)
        list.append(std::make_shared<Conversation>(std::move(c)));
    return list;
}

// The themes the settings offer; a stored value from elsewhere, or from a later version, reads as light.
QString knownTheme(const QString& stored) {
    if (stored == u"dark" || stored == u"high-contrast")
        return stored;
    return QStringLiteral("light");
}

} // namespace

HistoryService::HistoryService(const QString& dataFolder, ConversationListModel* conversations,
                               Lifetime::Guard owner, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder), m_conversations(conversations), m_owner(std::move(owner)),
      m_store(new PreferenceStore(QDir(dataFolder).filePath(QStringLiteral("preferences.sqlite3")), this)) {
}

QCoro::Task<> HistoryService::load() {
    const Lifetime::Guard owner = m_owner;
    auto reading = readStored();
    co_await std::move(reading);
    if (!owner.alive())
        co_return;
    if (!m_historyRead)
        tell(storeFailureNotice(m_store->lastFailure(), true, m_store->lastFailureDetail()));
    m_readEnded = true;
    emit readEnded();
    if (owner.attached() && !m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
}

QCoro::Task<> HistoryService::readStored() {
    const Lifetime::Guard owner = m_owner;
    // Conversations begun while the history was being read, or while it could not be, are newer than
    // anything stored and stay in front; a save waits for this read, so they are never written over the
    // stored history alone.
    const auto keepBegun = [this](QList<ConversationPtr> loaded) {
        QList<ConversationPtr> begun = m_conversations->items();
        begun.append(std::move(loaded));
        m_conversations->replaceAll(std::move(begun));
    };
    try {
        co_await m_store->ready();
        if (!owner.alive())
            co_return;
        if (!m_store->takeSetAsideCopy().isEmpty())
            tell(damagedStoreReplacedNotice());
        // Decoded while it is read, off the user-interface thread, so that the stored text never stands
        // whole beside the records. The result comes back through a shared struct, not as the awaited
        // value (GCC 12 can destroy a non-trivial co_await result twice).
        auto streamed = std::make_shared<HistoryStreamDecoder>();
        const bool stored = co_await m_store->readText(historyKey, streamed);
        if (!owner.alive())
            co_return;
        if (stored) {
            auto decoded = std::make_shared<DecodedHistory>();
            QFuture<void> decoding = QtConcurrent::run([streamed = std::move(streamed), decoded]() mutable {
                if (std::optional<std::vector<Conversation>> records = streamed->finish()) {
                    decoded->status = DecodedHistory::Status::Ok;
                    decoded->conversations = std::move(*records);
                    sortLatestFirst(decoded->conversations);
                }
                streamed.reset();
            });
            co_await decoding;
            if (!owner.alive())
                co_return;
            if (decoded->status != DecodedHistory::Status::Ok) {
                // What the streaming reader declines (blank, not JSON, odd forms) is read whole as before.
                auto whole = std::make_shared<WholeText>(PreferenceStore::textPadding);
                co_await m_store->readText(historyKey, whole);
                if (!owner.alive())
                    co_return;
                const QString folder = m_dataFolder;
                decoding = QtConcurrent::run([whole, folder, decoded] {
                    *decoded = decodeHistory(whole->text());
                    if (decoded->status == DecodedHistory::Status::NotJson ||
                        decoded->status == DecodedHistory::Status::NotArray)
                        keepUnreadableHistory(folder, whole->text());
                });
                co_await decoding;
                if (!owner.alive())
                    co_return;
            }
            if (decoded->status == DecodedHistory::Status::Ok)
                keepBegun(shared(std::move(decoded->conversations)));
            else if (decoded->status == DecodedHistory::Status::NotJson)
                keepBegun({});
        }
        m_historyRead = true;
    } catch (...) {
        if (!owner.alive())
            co_return;
        keepBegun({});
        // A value of another type, or one that does not decode, is replaced by the next save as before;
        // a store that could not be opened or read is not written until it has been.
        m_historyRead = m_store->isLoaded();
    }
}

QCoro::Task<> HistoryService::readStoredOnce() {
    const Lifetime::Guard owner = m_owner;
    // Saves overlap; the stored history joins the list once, not once for each of them.
    if (m_readingStored) {
        co_await qCoro(this, &HistoryService::storedReadEnded);
        co_return;
    }
    m_readingStored = true;
    auto reading = readStored();
    co_await std::move(reading);
    if (!owner.alive())
        co_return;
    m_readingStored = false;
    emit storedReadEnded();
}

QCoro::Task<> HistoryService::waitForRead() {
    if (!m_readEnded)
        co_await qCoro(this, &HistoryService::readEnded);
}

QCoro::Task<> HistoryService::save() {
    const Lifetime::Guard owner = m_owner;
    try {
        co_await waitForRead();
        if (!owner.alive())
            co_return;
        // A stored history that could not be read at start is read now, before anything is written over
        // it: the store is opened again, and what it holds joins the conversations begun since.
        if (!m_historyRead) {
            auto reading = readStoredOnce();
            co_await std::move(reading);
            if (!owner.alive())
                co_return;
            if (!m_historyRead) {
                noteSaveOutcome(false);
                co_return;
            }
        }
        co_await m_store->ready();
        if (!owner.alive())
            co_return;
        // Encoded on the store's worker from a snapshot of the history as it is now: writes stay in the
        // order the saves take their snapshots, and the user-interface thread only copies references.
        auto snapshot = std::make_shared<const std::vector<Conversation>>(m_conversations->snapshot());
        auto write = m_store->setTextProducedBy(historyKey, [snapshot] { return encodeHistory(*snapshot); });
        const bool written = co_await std::move(write);
        if (owner.alive())
            noteSaveOutcome(written);
    } catch (...) {
        if (owner.alive())
            noteSaveOutcome(false);
    }
}

void HistoryService::noteSaveOutcome(bool written) {
    // A failed save leaves the history in memory as it is and the next save writes it again; callers
    // never see the failure. The student does, once for each cause: otherwise what they see on screen
    // would quietly be missing at the next start.
    if (written) {
        m_told.clear();
        return;
    }
    StoreFailure failure = m_store->lastFailure();
    if (failure == StoreFailure::None)
        failure = StoreFailure::Other;
    tell(storeFailureNotice(failure, false, m_store->lastFailureDetail()));
}

void HistoryService::tell(const QString& notice) {
    if (notice == m_told)
        return;
    m_told = notice;
    if (m_owner.attached())
        emit storeTrouble(notice);
}

QCoro::Task<> HistoryService::loadSettings() {
    const Lifetime::Guard owner = m_owner;
    std::optional<double> scale;
    std::optional<qint64> speed;
    std::optional<QString> theme;
    try {
        co_await m_store->ready();
        if (!owner.alive())
            co_return;
        scale = m_store->getDouble(textScaleKey);
        speed = m_store->getInt(typingSpeedKey);
    } catch (...) {
        co_return;
    }
    // Read on its own: a theme value that cannot be read means light, and costs the other settings nothing.
    try {
        theme = m_store->getString(themeKey);
    } catch (...) {
        theme.reset();
    }
    if (!owner.attached())
        co_return;
    if (scale && *scale != m_textScale) {
        m_textScale = *scale;
        emit textScaleChanged();
    }
    if (speed && *speed != m_typingSpeed) {
        m_typingSpeed = *speed;
        emit typingSpeedChanged();
    }
    const QString shown = knownTheme(theme.value_or(QString()));
    if (shown != m_theme) {
        m_theme = shown;
        emit themeChanged();
    }
}

QCoro::Task<> HistoryService::setTypingSpeed(qint64 milliseconds) {
    if (milliseconds != m_typingSpeed) {
        m_typingSpeed = milliseconds;
        emit typingSpeedChanged();
    }
    return writeSetting(
        [milliseconds](PreferenceStore& store) { return store.setInt(typingSpeedKey, milliseconds); });
}

QCoro::Task<> HistoryService::setTextScale(double factor) {
    if (factor != m_textScale) {
        m_textScale = factor;
        emit textScaleChanged();
    }
    return writeSetting([factor](PreferenceStore& store) { return store.setDouble(textScaleKey, factor); });
}

QCoro::Task<> HistoryService::setTheme(const QString& theme) {
    const QString chosen = knownTheme(theme);
    if (chosen != m_theme) {
        m_theme = chosen;
        emit themeChanged();
    }
    return writeSetting([chosen](PreferenceStore& store) { return store.setString(themeKey, chosen); });
}

QCoro::Task<> HistoryService::writeSetting(std::function<QCoro::Task<bool>(PreferenceStore&)> write) {
    const Lifetime::Guard owner = m_owner;
    // The setting applies at once; a failed write leaves it for this run only.
    try {
        co_await m_store->ready();
        if (owner.alive())
            co_await write(*m_store);
    } catch (...) {
    }
}

} // namespace noravi
