#pragma once

#include <QList>
#include <QString>

class QQuickItem;

namespace noravi::testing {

// The first item in the tree under `root` (itself included) with this objectName, depth first.
QQuickItem* findIn(QQuickItem* root, const QString& objectName);
QList<QQuickItem*> findAllIn(QQuickItem* root, const QString& objectName);
// The same search by the name a screen reader announces (Accessible.name).
QQuickItem* findByAccessibleNameIn(QQuickItem* root, const QString& name);
QString accessibleNameOf(const QQuickItem* item);

// Visible with a size: what the student can see of it.
bool isOnScreen(const QQuickItem* item);
QList<QQuickItem*> onScreen(QList<QQuickItem*> items);

// The `text` property, empty for no item.
QString textOf(const QQuickItem* item);

} // namespace noravi::testing
