#pragma once

#include "render/view/ReplyBlockModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// A run of consecutive blocks of a reply, for a Repeater that builds only those: moving the run by a few
// blocks inserts and removes only the blocks that enter and leave it, so the others keep their delegates.
// Each row has the roles of the reply's model plus "row", its place in the whole reply.
class ReplyBlockWindow : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noravi::ReplyBlockModel* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int first READ first NOTIFY rangeChanged)
    Q_PROPERTY(int end READ end NOTIFY rangeChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    ReplyBlockModel* source() const { return m_source; }
    void setSource(ReplyBlockModel* source);
    int first() const { return m_first; }
    int end() const { return m_end; }
    // The blocks from `first` up to, not including, `end`, held to the reply's blocks.
    Q_INVOKABLE void setRange(int first, int end);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void rangeChanged();

private:
    int sourceCount() const;
    void sourceRowsChanged();
    void sourceDataChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles);

    QPointer<ReplyBlockModel> m_source;
    int m_first = 0;
    int m_end = 0;
    // The range asked for, kept while the reply has fewer blocks.
    int m_wantedFirst = 0;
    int m_wantedEnd = 0;
};

} // namespace noravi
