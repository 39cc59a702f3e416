/*
 * Helpers for tests that drive the window through its item tree. openWindow builds a harness and
 * waits until the window is exposed and the history is read. Tests then look items up by
 * objectName, filter them with isOnScreen and click them with real mouse events, while
 * addConversation changes the state directly.
 */
#pragma once

#include "app/WindowHarness.h"

#include <QQuickItem>
#include <QTest>
#include <functional>
#include <memory>

namespace noravi::testing {

// The window over its state holder, shown, with the stored history read.
inline std::unique_ptr<WindowHarness> openWindow(int width, int height,
                                                 QUrl server = QUrl(QStringLiteral("http://127.0.0.1:9"))) {
    auto harness = std::make_unique<WindowHarness>(std::move(server));
    // Callers must check window() themselves, because a failed load still returns a harness.
    if (!harness->window()) {
        qWarning("the window did not load");
        return harness;
    }
    harness->resize(width, height);
    // A timeout here or below only warns, so the test's own checks decide.
    if (!QTest::qWaitForWindowExposed(harness->window()))
        qWarning("the window was not exposed");
    if (!QTest::qWaitFor([&] { return harness->state().historyLoaded(); }))
        qWarning("the history was not read");
    return harness;
}

// Depth-first, parent before children, so the first match in tree order wins; null when nothing
// matches.
inline QQuickItem* findIn(QQuickItem* root, const QString& objectName) {
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const auto children = root->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = findIn(child, objectName))
            return found;
    return nullptr;
}

inline QList<QQuickItem*> findAllIn(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> found;
    // A named std::function, because the lambda has to call itself.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == objectName)
            found.append(item);
        const auto children = item->childItems();
        for (QQuickItem* child : children)
            walk(child);
    };
    if (root)
        walk(root);
    return found;
}

// Visible all the way up to the window.
inline bool isOnScreen(const QQuickItem* item) {
    // Position is not checked, so an item scrolled out of view still counts.
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

inline QList<QQuickItem*> onScreen(QList<QQuickItem*> items) {
    items.removeIf([](QQuickItem* item) { return !isOnScreen(item); });
    return items;
}

inline void clickAt(QQuickItem* item, QPointF local) {
    // The item must be non-null and belong to a window, which receives the event at whole-pixel
    // coordinates.
    const QPoint scene = item->mapToScene(local).toPoint();
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, scene);
}

inline void click(QQuickItem* item) {
    clickAt(item, QPointF(item->width() / 2, item->height() / 2));
}

inline QString textOf(const QQuickItem* item) {
    return item ? item->property("text").toString() : QString();
}

// A conversation of the history, put at the front as a created one would be.
inline ConversationPtr addConversation(NoraviHomePageState& state, const QString& id, const QString& title) {
    auto conversation = std::make_shared<Conversation>();
    conversation->id = id;
    conversation->title = title;
    state.conversations()->prepend(conversation);
    return conversation;
}

} // namespace noravi::testing
