/*
 * Searches a Qt Quick item tree through its visual children and reads a few properties of the
 * items found. The searches share one depth-first walk that visits a parent before its children,
 * and a null root gives a null or empty result.
 */
#include "support/window/ItemSearch.h"

#include <QQuickItem>
#include <functional>

namespace noravi::testing {

namespace {

// A visit that returns false skips only the subtree of that item; its siblings are still visited.
void walk(QQuickItem* item, const std::function<bool(QQuickItem*)>& visit) {
    if (!item || !visit(item))
        return;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        walk(child, visit);
}

QQuickItem* first(QQuickItem* root, const std::function<bool(const QQuickItem*)>& matches) {
    QQuickItem* found = nullptr;
    walk(root, [&](QQuickItem* item) {
        // The walk still reaches later siblings after a match. Checking found first keeps the
        // earliest match and ends each of those visits at once.
        if (!found && matches(item))
            found = item;
        return !found;
    });
    return found;
}

} // namespace

QQuickItem* findIn(QQuickItem* root, const QString& objectName) {
    return first(root, [&](const QQuickItem* item) { return item->objectName() == objectName; });
}

QList<QQuickItem*> findAllIn(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> found;
    walk(root, [&](QQuickItem* item) {
        if (item->objectName() == objectName)
            found.append(item);
        return true;
    });
    return found;
}

QQuickItem* findByAccessibleNameIn(QQuickItem* root, const QString& name) {
    return first(root, [&](const QQuickItem* item) { return accessibleNameOf(item) == name; });
}

QString accessibleNameOf(const QQuickItem* item) {
    // The attached object is private to Qt; it is a child of the item once QML has set it.
    const auto children = item->children();
    for (const QObject* child : children)
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("name").toString();
    return {};
}

bool isOnScreen(const QQuickItem* item) {
    // isVisible() is the effective visibility, so an item under a hidden parent does not count.
    // Position and opacity are not looked at.
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

QList<QQuickItem*> onScreen(QList<QQuickItem*> items) {
    items.removeIf([](QQuickItem* item) { return !isOnScreen(item); });
    return items;
}

QString textOf(const QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

} // namespace noravi::testing
