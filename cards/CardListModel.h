#pragma once

#include "cards/Card.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace noravi {

// The cards, newest first, and the rows that a search shows. A search keeps the cards whose front, back or
// tags hold every word of it, without regard to case or accents.
class CardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the card service")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownCountChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, FrontRole, BackRole, BackStartRole, TagsRole };
    // How much of the back a row shows.
    static constexpr int backStartLength = 140;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_cards.size()); }
    int shownCount() const { return int(m_shown.size()); }
    QString query() const { return m_query; }
    void setQuery(const QString& query);

    const std::vector<Card>& cards() const { return m_cards; }
    const Card* find(const QString& id) const;
    void replaceAll(std::vector<Card> cards);
    // Adds a card or replaces the one with its id.
    void put(Card card);
    bool remove(const QString& id);

    // The back's first characters as one line a list row shows: markers and dollar signs out.
    static QString backStart(const QString& back);

signals:
    void countChanged();
    void shownCountChanged();
    void queryChanged();

private:
    void refilter();

    std::vector<Card> m_cards;
    std::vector<int> m_shown;
    QString m_query;
};

} // namespace noravi
