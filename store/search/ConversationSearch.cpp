/*
 * Runs each query as a pool task and brings its hits back to this object's thread through a queued
 * call. setQuery raises the old query's cancel flag and takes a new generation number; the task
 * checks the flag, and deliver checks the number.
 */
#include "store/search/ConversationSearch.h"

#include <QMetaObject>
#include <QPointer>

namespace noravi {

ConversationSearch::ConversationSearch(ReplyReader readReply, QObject* parent)
    : QObject(parent), m_index(readReply) {
    m_pool.setMaxThreadCount(1);
}

ConversationSearch::~ConversationSearch() {
    if (m_cancel)
        m_cancel->store(true);
    // A running task uses this object as the target of its queued call, so it must end before the
    // object is torn down.
    m_pool.waitForDone();
}

void ConversationSearch::setQuery(const QString& typed) {
    if (m_cancel)
        m_cancel->store(true);
    const quint64 generation = ++m_generation;
    m_query = typed;
    m_words = searchWords(typed);
    if (m_words.isEmpty()) {
        m_cancel.reset();
        m_results.setHits({});
        emit finished(typed);
        return;
    }
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    QPointer<ConversationSearch> self(this);
    // Older queries still queued see their flag and return at once: the single worker thread only ever
    // works on the newest one.
    m_pool.start(
        [self, generation, typed, words = m_words, snapshot = m_index.snapshot(), cancel = m_cancel] {
            QList<SearchHit> hits = runSearch(snapshot, words, cancel.get());
            if (cancel->load())
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, generation, typed, hits = std::move(hits)]() mutable {
                    if (self)
                        self->deliver(generation, typed, std::move(hits));
                },
                Qt::QueuedConnection);
        });
}

void ConversationSearch::deliver(quint64 generation, const QString& query, QList<SearchHit> hits) {
    // Hits may already be queued when a newer query starts, too late for the cancel flag: with
    // generation 5 current, those of generation 4 stop here.
    if (generation != m_generation)
        return;
    m_results.setHits(std::move(hits));
    emit finished(query);
}

void ConversationSearch::waitForIdle() {
    m_pool.waitForDone();
}

} // namespace noravi
