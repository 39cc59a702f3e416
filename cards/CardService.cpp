/*
 * Keeps the card list in step with its stored text: the stored list is read once, each change goes
 * into the model first, and then the whole list is written again. Saves wait until the read has
 * ended, so a change made early cannot replace a list not yet seen. Reading and exporting do their
 * heavy work on worker threads, over data shared with or copied for them. After a wait, a copied
 * lifetime guard decides whether members may still be touched.
 */
#include "cards/CardService.h"

#include "cards/AnkiPackage.h"
#include "cards/AnkiText.h"
#include "cards/CardTag.h"
#include "store/PreferenceStore.h"
#include "store/TextReceiver.h"
#include "store/UnreadableHistoryBackup.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QRegularExpression>
#include <QtConcurrent>

namespace noravi {

CardService::CardService(PreferenceStore* store, QString dataFolder, Lifetime::Guard owner, QObject* parent)
    : QObject(parent), m_store(store), m_dataFolder(std::move(dataFolder)), m_owner(std::move(owner)),
      m_model(new CardListModel(this)) {
    connect(m_model, &CardListModel::countChanged, this, &CardService::countChanged);
}

// Repeats are checked after tagFromTitle has cleaned each part, so two spellings that clean to the
// same tag count once. The text "a, b a" gives a and b, and a part holding only a quotation mark
// gives no tag.
QStringList CardService::splitTags(const QString& text) {
    QStringList tags;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        const QString tag = tagFromTitle(part);
        if (!tag.isEmpty() && !tags.contains(tag))
            tags.append(tag);
    }
    return tags;
}

QCoro::Task<> CardService::load() {
    // A copy in the coroutine's own frame, since after a wait the service, and m_owner with it,
    // may be gone.
    const Lifetime::Guard owner = m_owner;
    try {
        co_await m_store->ready();
        if (!owner.alive())
            co_return;
        auto whole = std::make_shared<WholeText>(0);
        const bool stored = co_await m_store->readText(cardsKey, whole);
        if (!owner.alive())
            co_return;
        if (stored) {
            auto decoded = std::make_shared<std::optional<std::vector<Card>>>();
            const QString folder = m_dataFolder;
            // Named, not awaited as a temporary: GCC 12 destroys a co_await's temporaries twice.
            QFuture<void> decoding = QtConcurrent::run([whole, decoded, folder] {
                const std::string& text = whole->text();
                // Blank text counts as an empty list rather than an unreadable one, so no copy is
                // kept aside.
                if (QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().isEmpty()) {
                    *decoded = std::vector<Card>{};
                    return;
                }
                *decoded = decodeCards(text);
                // Done on the worker before loadEnded, so the copy is made before a waiting save
                // can write over the value.
                if (!*decoded)
                    keepUnreadableValue(folder, QStringLiteral("unreadable-cards"), text);
            });
            co_await decoding;
            if (!owner.alive())
                co_return;
            if (*decoded) {
                // Cards made while the list was read are kept beside the stored ones.
                std::vector<Card> cards = std::move(**decoded);
                for (const Card& made : m_model->cards())
                    cards.push_back(made);
                m_model->replaceAll(std::move(cards));
            }
        }
    } catch (...) {
        if (!owner.alive())
            co_return;
    }
    // Set even when the read failed, or saves would wait for ever. The flag goes before the
    // signal, so a later caller does not wait for a signal already sent.
    m_readEnded = true;
    emit loadEnded();
}

QCoro::Task<> CardService::waitForRead() {
    if (!m_readEnded)
        co_await qCoro(this, &CardService::loadEnded);
}

// Microseconds since the epoch, pushed past the last id when the clock repeats or goes back: with
// a last id of 1000 and a clock at 998, the next is 1001.
QString CardService::newId() {
    qint64 id = Timestamp::now().microsSinceEpoch();
    if (id <= m_lastId)
        id = m_lastId + 1;
    m_lastId = id;
    return QString::number(id);
}

QCoro::Task<bool> CardService::saveCardTask(QString id, QString front, QString back, QString tags,
                                            QString conversationId) {
    Card card;
    // A change keeps the card's id, creation time and conversation. An id that is not found makes
    // a new card under a fresh id.
    if (const Card* existing = id.isEmpty() ? nullptr : m_model->find(id)) {
        card = *existing;
    } else {
        card.id = newId();
        card.createdAt = Timestamp::now();
        card.conversationId = conversationId;
    }
    card.front = front.trimmed();
    card.back = back.trimmed();
    card.tags = splitTags(tags);
    card.updatedAt = Timestamp::now();
    m_model->put(std::move(card));
    return save();
}

QCoro::Task<bool> CardService::deleteCardTask(QString id) {
    if (!m_model->remove(id))
        co_return true;
    co_return co_await save();
}

QCoro::Task<bool> CardService::save() {
    const Lifetime::Guard owner = m_owner;
    bool written = false;
    try {
        co_await waitForRead();
        if (!owner.alive())
            co_return false;
        co_await m_store->ready();
        if (!owner.alive())
            co_return false;
        // The list as it is when this save takes it; writes stay in the order of the snapshots.
        auto snapshot = std::make_shared<const std::vector<Card>>(m_model->cards());
        auto write = m_store->setTextProducedBy(cardsKey, [snapshot] { return encodeCards(*snapshot); });
        written = co_await std::move(write);
        if (!owner.alive())
            co_return written;
    } catch (...) {
        if (!owner.alive())
            co_return false;
    }
    // Only the first failure in a row is announced: written, failed, failed gives one notice, and
    // a later success arms it again.
    if (!written && m_lastSaveWritten && m_owner.attached())
        emit saveFailed(saveFailedNotice);
    m_lastSaveWritten = written;
    co_return written;
}

QCoro::Task<> CardService::exportCards(QString path, ExportType type, std::shared_ptr<ExportResult> result) {
    const Lifetime::Guard owner = m_owner;
    if (path.isEmpty()) {
        result->error = QStringLiteral("No se eligió dónde guardar las tarjetas; no se exportó nada.");
        co_return;
    }
    if (m_model->count() == 0) {
        result->error = QStringLiteral("Todavía no hay tarjetas para exportar.");
        co_return;
    }
    m_exporting = true;
    emit exportingChanged();
    // The worker writes from its own copy, so edits made during the export do not reach it.
    std::vector<Card> snapshot = m_model->cards();
    QFuture<void> writing = QtConcurrent::run([snapshot = std::move(snapshot), path, type, result] {
        *result =
            type == ExportType::Package ? writeAnkiPackage(snapshot, path) : writeAnkiText(snapshot, path);
    });
    co_await writing;
    if (!owner.alive())
        co_return;
    m_exporting = false;
    emit exportingChanged();
}

} // namespace noravi
