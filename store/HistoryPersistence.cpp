// The state holder's persistence of the history and the two display settings.
#include "app/NoraviHomePageState.h"
#include "attachments/NoticeQueue.h"
#include "store/ChatJsonWriter.h"
#include "store/HistoryCodec.h"
#include "store/PreferenceStore.h"
#include "store/UnreadableHistoryBackup.h"

#include <QCoroFuture>
#include <QtConcurrent>

namespace noravi {

namespace {

const QString saveFailedNotice =
    QStringLiteral("No se pudo guardar el historial. Revisá el espacio libre en el disco.");

QList<ConversationPtr> shared(std::vector<Conversation> conversations) {
    QList<ConversationPtr> list;
    list.reserve(qsizetype(conversations.size()));
    for (Conversation& c : conversations)
        list.append(std::make_shared<Conversation>(std::move(c)));
    return list;
}

} // namespace

QCoro::Task<> NoraviHomePageState::loadHistory() {
    QPointer<NoraviHomePageState> self(this);
    // Conversations begun while the history was being read are newer than anything stored and stay in
    // front; a save waits for this load, so they are never written over the stored history alone.
    const auto keepBegun = [this](QList<ConversationPtr> loaded) {
        QList<ConversationPtr> begun = m_conversations->items();
        begun.append(std::move(loaded));
        m_conversations->replaceAll(std::move(begun));
    };
    try {
        co_await m_store->ready();
        if (!self)
            co_return;
        const std::optional<PreferenceStore::Text> text = m_store->getText(historyKey);
        if (text) {
            const QString folder = m_dataFolder;
            // Decoded off the user-interface thread; the result comes back through a shared struct, not as
            // the awaited value (GCC 12 can destroy a non-trivial co_await result twice).
            auto decoded = std::make_shared<DecodedHistory>();
            QFuture<void> decoding = QtConcurrent::run([text = *text, folder, decoded] {
                *decoded = decodeHistory(*text);
                if (decoded->status == DecodedHistory::Status::NotJson ||
                    decoded->status == DecodedHistory::Status::NotArray)
                    keepUnreadableHistory(folder, *text);
            });
            co_await decoding;
            if (!self)
                co_return;
            if (decoded->status == DecodedHistory::Status::Ok)
                keepBegun(shared(std::move(decoded->conversations)));
            else if (decoded->status == DecodedHistory::Status::NotJson)
                keepBegun({});
        }
    } catch (...) {
        if (!self)
            co_return;
        keepBegun({});
    }
    m_historyLoadEnded = true;
    emit historyReadEnded();
    if (m_attached)
        setHistoryLoaded();
}

QCoro::Task<> NoraviHomePageState::saveHistory() {
    QPointer<NoraviHomePageState> self(this);
    try {
        co_await waitForHistoryRead();
        if (!self)
            co_return;
        co_await m_store->ready();
        if (!self)
            co_return;
        // Encoded on the store's worker from a snapshot of the history as it is now: writes stay in the
        // order the saves take their snapshots, and the user-interface thread only copies references.
        auto snapshot = std::make_shared<const std::vector<Conversation>>(m_conversations->snapshot());
        auto write = m_store->setTextProducedBy(historyKey, [snapshot] { return encodeHistory(*snapshot); });
        const bool written = co_await std::move(write);
        if (self)
            noteSaveOutcome(written);
    } catch (...) {
        if (self)
            noteSaveOutcome(false);
    }
}

void NoraviHomePageState::noteSaveOutcome(bool written) {
    // A failed save leaves the history in memory as it is and the next save writes it again; callers
    // never see the failure. The student does, once per run of failures: otherwise what they see on
    // screen would quietly be missing at the next start.
    if (!written && m_lastSaveWritten && m_attached)
        m_notices->show(saveFailedNotice);
    m_lastSaveWritten = written;
}

QCoro::Task<> NoraviHomePageState::loadSettings() {
    QPointer<NoraviHomePageState> self(this);
    std::optional<double> scale;
    std::optional<qint64> speed;
    try {
        co_await m_store->ready();
        if (!self)
            co_return;
        scale = m_store->getDouble(textScaleKey);
        speed = m_store->getInt(typingSpeedKey);
    } catch (...) {
        co_return;
    }
    if (!m_attached)
        co_return;
    if (scale && *scale != m_textScale) {
        m_textScale = *scale;
        emit textScaleChanged();
    }
    if (speed && *speed != m_typingSpeed) {
        m_typingSpeed = *speed;
        emit typingSpeedChanged();
    }
}

QCoro::Task<> NoraviHomePageState::setTypingSpeedTask(qint64 milliseconds) {
    QPointer<NoraviHomePageState> self(this);
    if (milliseconds != m_typingSpeed) {
        m_typingSpeed = milliseconds;
        emit typingSpeedChanged();
    }
    try {
        co_await m_store->ready();
        if (self)
            co_await m_store->setInt(typingSpeedKey, milliseconds);
    } catch (...) {
    }
}

QCoro::Task<> NoraviHomePageState::setTextScaleTask(double factor) {
    QPointer<NoraviHomePageState> self(this);
    if (factor != m_textScale) {
        m_textScale = factor;
        emit textScaleChanged();
    }
    try {
        co_await m_store->ready();
        if (self)
            co_await m_store->setDouble(textScaleKey, factor);
    } catch (...) {
    }
}

} // namespace noravi
