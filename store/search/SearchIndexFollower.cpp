#include "store/search/SearchIndexFollower.h"

#include "store/search/ConversationSearch.h"

#include <QPointer>
#include <QtConcurrent>

namespace noravi {

SearchIndexFollower::SearchIndexFollower(ConversationListModel* conversations, ConversationSearch* search,
                                         QObject* parent)
    : QObject(parent), m_conversations(conversations), m_search(search) {
    connect(m_conversations, &QAbstractItemModel::modelReset, this, &SearchIndexFollower::reindexAll);
    connect(m_conversations, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    follow(m_conversations->at(row));
                changed();
            });
    connect(m_conversations, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    const QString id = m_conversations->at(row)->id;
                    m_search->index().remove(id);
                    if (m_building)
                        m_touched.insert(id);
                }
            });
    connect(m_conversations, &QAbstractItemModel::rowsRemoved, this, &SearchIndexFollower::changed);
    connect(m_conversations, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    follow(m_conversations->at(row));
                changed();
            });
    reindexAll();
}

void SearchIndexFollower::reindexAll() {
    const quint64 build = ++m_generation;
    m_touched.clear();
    // A cleared history needs no worker, and leaves no stale hit behind for a moment.
    if (m_conversations->isEmpty()) {
        m_building = 0;
        m_search->index().clear();
        changed();
        return;
    }
    m_building = build;
    QPointer<SearchIndexFollower> self(this);
    // The records are copied cheaply (shared lists and strings); a message recorded meanwhile detaches its
    // own list on this thread and is applied when the build lands.
    QFuture<SearchIndex> building =
        QtConcurrent::run([history = m_conversations->snapshot(), reader = m_search->index().replyReader()] {
            SearchIndex index(reader);
            for (const Conversation& c : history)
                index.upsert(c);
            return index;
        });
    // A build done before the continuation is attached would be adopted at once, inside this call; it is
    // always taken in on a later turn of the event loop, so that what follows a load sees it still going.
    building.then(this, [self, build](SearchIndex built) {
        QMetaObject::invokeMethod(
            self, [self, build, built = std::move(built)]() mutable { self->adopt(build, std::move(built)); },
            Qt::QueuedConnection);
    });
}

void SearchIndexFollower::adopt(quint64 build, SearchIndex built) {
    if (build != m_building)
        return;
    m_building = 0;
    m_search->index() = std::move(built);
    for (const QString& id : std::as_const(m_touched)) {
        if (const ConversationPtr c = m_conversations->findById(id))
            m_search->index().upsert(*c);
        else
            m_search->index().remove(id);
    }
    m_touched.clear();
    changed();
}

void SearchIndexFollower::follow(const ConversationPtr& conversation) {
    if (!conversation)
        return;
    if (m_building) {
        m_touched.insert(conversation->id);
        return;
    }
    SearchIndex& index = m_search->index();
    const IndexedConversationPtr indexed = index.snapshot().conversations.value(conversation->id);
    const QList<ChatMessage>& messages = conversation->messages;
    const qsizetype known = indexed ? indexed->messages.size() : 0;
    // Appended messages are folded one by one; anything else (a new or renamed conversation, a message
    // changed in place) is indexed anew.
    if (!indexed || indexed->title.source != conversation->title || known > messages.size() ||
        (known > 0 && indexed->messages[known - 1].stored() != messages[known - 1].text)) {
        index.upsert(*conversation);
        return;
    }
    for (qsizetype i = known; i < messages.size(); ++i)
        index.setMessage(conversation->id, int(i), messages[i], conversation->updatedAt);
}

void SearchIndexFollower::changed() {
    if (m_search->active())
        m_search->refresh();
    emit indexChanged();
}

} // namespace noravi
