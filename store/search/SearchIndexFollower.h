#pragma once

#include "store/ConversationListModel.h"
#include "store/search/SearchIndex.h"

#include <QObject>
#include <QSet>

namespace noravi {

class ConversationSearch;

// Keeps a search's index in step with the conversation list through the list's own change signals: a
// reset (a loaded or cleared history) is indexed again on a worker thread, every other change (a new
// conversation, a recorded message, a removal) is applied on the spot to the conversation it touches.
class SearchIndexFollower : public QObject {
    Q_OBJECT
public:
    SearchIndexFollower(ConversationListModel* conversations, ConversationSearch* search,
                        QObject* parent = nullptr);

    // Whether a whole history is being indexed and the index does not hold it yet.
    bool indexing() const { return m_building != 0; }

signals:
    // The index changed; a running search is already refreshed.
    void indexChanged();

private:
    void reindexAll();
    void adopt(quint64 build, SearchIndex built);
    void follow(const ConversationPtr& conversation);
    void changed();

    ConversationListModel* m_conversations;
    ConversationSearch* m_search;
    quint64 m_generation = 0;
    // The generation of the build in flight, 0 when none is.
    quint64 m_building = 0;
    // What changed while a build was in flight: applied over its result when it lands.
    QSet<QString> m_touched;
};

} // namespace noravi
