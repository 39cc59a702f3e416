/*
 * Builds the main window over its own state holder and lets a test find items by objectName, ask
 * whether they show and resize the window. The constructor makes the state, prepares the engine
 * and passes the state to QML before loading; the destructor goes the other way. The searches
 * start at the window's contentItem, so they need a window that has loaded.
 */
#pragma once

#include "app/NoraviHomePageState.h"
#include "app/QmlEngineSetup.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace noravi::testing {

// The real window over a state holder with a temporary data folder, on the
// offscreen platform.
class WindowHarness {
public:
    explicit WindowHarness(QUrl serverBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:9")),
                           QString dataFolder = {}) {
        // The default folder is deleted with the harness. A folder passed in stays, so a later
        // harness can open the same data.
        if (dataFolder.isEmpty())
            dataFolder = m_folder.path();
        m_state = std::make_unique<NoraviHomePageState>(std::move(serverBaseUrl), dataFolder);
        prepareQmlEngine(&m_engine);
        // Initial properties reach only objects loaded afterwards, so this comes before load. QML
        // gets a plain pointer and m_state keeps ownership.
        m_engine.setInitialProperties({{QStringLiteral("homeState"), QVariant::fromValue(m_state.get())}});
        m_engine.load(mainWindowUrl());
    }
    ~WindowHarness() {
        // The screens go before the state holder they read.
        const auto roots = m_engine.rootObjects();
        // The loop walks its own copy of the list, because deleting a root changes the engine's.
        for (QObject* root : roots)
            delete root;
        m_state->dispose();
    }

    NoraviHomePageState& state() { return *m_state; }
    QQmlApplicationEngine& engine() { return m_engine; }
    // Null when nothing loaded or the root is not a window; check it before using the searches or
    // resize.
    QQuickWindow* window() const {
        return m_engine.rootObjects().isEmpty() ? nullptr
                                                : qobject_cast<QQuickWindow*>(m_engine.rootObjects().first());
    }
    QString dataFolder() const { return m_state->dataFolder(); }

    // The first visual item with this objectName, searched through the whole item tree.
    QQuickItem* find(const QString& objectName) const { return find(window()->contentItem(), objectName); }
    QList<QQuickItem*> findAll(const QString& objectName) const {
        QList<QQuickItem*> found;
        collect(window()->contentItem(), objectName, found);
        return found;
    }
    bool isShown(const QString& objectName) const {
        QQuickItem* item = find(objectName);
        // isVisible already takes hidden parents into account but not size, so an item collapsed
        // to zero width is ruled out here.
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    }

    void resize(int width, int height) {
        window()->resize(width, height);
        QCoreApplication::processEvents();
    }

private:
    // Depth first, a parent before its children, so among equal names the first in child order
    // wins.
    static QQuickItem* find(QQuickItem* item, const QString& objectName) {
        if (!item)
            return nullptr;
        if (item->objectName() == objectName)
            return item;
        const auto children = item->childItems();
        for (QQuickItem* child : children)
            if (QQuickItem* found = find(child, objectName))
                return found;
        return nullptr;
    }
    static void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
        if (item->objectName() == objectName)
            found.append(item);
        const auto children = item->childItems();
        for (QQuickItem* child : children)
            collect(child, objectName, found);
    }

    // Declared first and so destroyed last: the folder outlives the state that uses it.
    QTemporaryDir m_folder;
    std::unique_ptr<NoraviHomePageState> m_state;
    QQmlApplicationEngine m_engine;
};

} // namespace noravi::testing
