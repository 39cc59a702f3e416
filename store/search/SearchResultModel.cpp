/*
 * Serves search hits to a view as a flat list, one row per hit, and cuts excerpts into plain and
 * emphasised pieces. The stored list changes only as a whole, through setHits; data then answers
 * from it by row and role. Segments are built anew on each request, so nothing cached can go
 * stale.
 */
#include "store/search/SearchResultModel.h"

#include <QVariantMap>

namespace noravi {

void SearchResultModel::setHits(QList<SearchHit> hits) {
    // The swap has to sit between the two reset calls, so that views drop their rows and indexes
    // before row numbers mean other hits.
    beginResetModel();
    m_hits = std::move(hits);
    endResetModel();
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const SearchHit& hit = m_hits[index.row()];
    switch (role) {
    case ConversationIdRole:
        return hit.conversationId;
    case TitleRole:
    case Qt::DisplayRole:
        return hit.title;
    case MessageIndexRole:
        return hit.messageIndex;
    case SnippetRole:
        return hit.snippet.text;
    case SnippetSegmentsRole:
        return snippetSegments(hit.snippet);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultModel::roleNames() const {
    return {{ConversationIdRole, "conversationId"},
            {TitleRole, "title"},
            {MessageIndexRole, "messageIndex"},
            {SnippetRole, "snippet"},
            {SnippetSegmentsRole, "snippetSegments"}};
}

// Needs ranges that are ordered and do not overlap. "a cell b" with the hit {2, 4} gives "a ",
// "cell" emphasised, " b"; a hit at 0 adds no empty segment before it.
QVariantList snippetSegments(const SearchSnippet& snippet) {
    QVariantList segments;
    auto add = [&](int from, int to, bool emphasised) {
        if (to > from)
            segments.append(QVariantMap{{QStringLiteral("text"), snippet.text.mid(from, to - from)},
                                        {QStringLiteral("emphasised"), emphasised}});
    };
    int at = 0;
    for (TextRange r : snippet.hits) {
        add(at, r.start, false);
        add(r.start, r.start + r.length, true);
        at = r.start + r.length;
    }
    add(at, int(snippet.text.size()), false);
    return segments;
}

} // namespace noravi
