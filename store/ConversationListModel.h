#pragma once

#include "store/ChatRecords.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace noravi {

using ConversationPtr = std::shared_ptr<Conversation>;

// `conversations`: the list itself, most recently active first. The records are shared so that an
// exchange in flight keeps writing to its conversation after it left the list.
class ConversationListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the state holder")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, MessageCountRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<ConversationPtr>& items() const { return m_items; }
    ConversationPtr at(int row) const { return m_items.value(row); }
    ConversationPtr findById(const QString& id) const;
    int indexOf(const QString& id) const;

    void prepend(ConversationPtr conversation);
    void replaceAll(QList<ConversationPtr> conversations);
    int removeAllWithId(const QString& id);
    void moveToFront(int row);
    void clear();
    // The messages or timestamps of a listed conversation changed.
    void notifyChanged(const ConversationPtr& conversation);
    // Its title changed.
    void notifyRenamed(const ConversationPtr& conversation);

    // Copies of the records as they are now; cheap, since their lists and strings are shared.
    std::vector<Conversation> snapshot() const;

signals:
    void countChanged();

private:
    QList<ConversationPtr> m_items;
};

} // namespace noravi
