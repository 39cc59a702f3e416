#pragma once

#include "store/search/SearchQuery.h"

#include <QAbstractListModel>
#include <QVariantList>

namespace noravi {

// The search hits as the sidebar lists them. The snippet comes as text and as segments
// ({text, emphasised}) for a row of plain text items, so that nothing of a message is read as markup.
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ConversationIdRole = Qt::UserRole + 1,
        TitleRole,
        MessageIndexRole,
        SnippetRole,
        SnippetSegmentsRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setHits(QList<SearchHit> hits);
    const QList<SearchHit>& hits() const { return m_hits; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SearchHit> m_hits;
};

// The snippet cut at its emphasised ranges, in order: [{text, emphasised}, …].
QVariantList snippetSegments(const SearchSnippet& snippet);

} // namespace noravi
