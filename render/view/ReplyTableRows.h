#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// The rows of a reply's table as list rows. The reveal hands it all rows again at every step; rows that
// did not change keep their delegates, so a table grows a row at a time without being rebuilt.
class ReplyTableRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
public:
    enum Role {
        CellsRole = Qt::UserRole + 1, // the row's cell texts
        HeaderRole,                   // true for the first row
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList rows() const;
    void setRows(const QVariantList& rows);

signals:
    void rowsChanged();

private:
    QList<QStringList> m_rows;
};

} // namespace noravi
