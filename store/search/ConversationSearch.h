#pragma once

#include "store/search/SearchIndex.h"
#include "store/search/SearchQuery.h"
#include "store/search/SearchResultModel.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace noravi {

// The search field's engine: each keystroke's query runs on a worker thread over a snapshot of the index,
// and a newer keystroke cancels the older query, whose results are never delivered.
class ConversationSearch : public QObject {
    Q_OBJECT
public:
    // `readReply` reads replies as the student sees them (see SearchIndex).
    explicit ConversationSearch(ReplyReader readReply = nullptr, QObject* parent = nullptr);
    ~ConversationSearch() override;

    // Kept in step with the history by the owner of the conversations. A whole history may be indexed on a
    // worker thread into a SearchIndex of its own and moved in here.
    SearchIndex& index() { return m_index; }

    // Starts the search for the typed text. Empty (or only spaces) clears it at once: finished() with no
    // hits and active() false.
    void setQuery(const QString& typed);
    void clear() { setQuery(QString()); }
    // Runs the current query again, after the history changed under it.
    void refresh() { setQuery(m_query); }

    QString query() const { return m_query; }
    QStringList words() const { return m_words; }
    bool active() const { return !m_words.isEmpty(); }
    const QList<SearchHit>& hits() const { return m_results.hits(); }
    // The hits of the latest query, for the sidebar's list.
    SearchResultModel* results() { return &m_results; }

    // Waits for the running query, if any (tests, shutdown).
    void waitForIdle();

signals:
    // The results of the latest query; never those of a query that a newer one replaced.
    void finished(const QString& query);

private:
    void deliver(quint64 generation, const QString& query, QList<SearchHit> hits);

    SearchIndex m_index;
    QThreadPool m_pool;
    QString m_query;
    QStringList m_words;
    SearchResultModel m_results;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

} // namespace noravi
