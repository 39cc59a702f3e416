/*
 * Wraps a named screen in a small QML window and lets a test look up its items and click them. The
 * constructor creates the window with the state holder as its homeState, then passes the window
 * back to the state holder. Lookups start at the window's content item, and clicks go through the
 * window as mouse events. The state holder is borrowed and not deleted here.
 */
#pragma once

// One screen file of the window, loaded on its own in a window of the offscreen platform, with a state
// holder for its homeState.

#include "app/NoraviHomePageState.h"
#include "app/QmlEngineSetup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

namespace noravi::testing {

class ScreenHost {
public:
    // `component` is the name of a screen of the window's modules, given `homeState` and nothing else.
    ScreenHost(NoraviHomePageState* state, const QString& component) {
        prepareQmlEngine(&m_engine);
        const QByteArray qml = "import QtQuick\nimport QtQuick.Window\nimport Noravi\n"
                               "import Noravi.Frame\nimport Noravi.Sidebar\nimport Noravi.Dashboard\n"
                               "import Noravi.Composer\nimport Noravi.Settings\n"
                               "Window {\n id: host\n width: 800\n height: 600\n visible: true\n"
                               " required property NoraviHomePageState homeState\n"
                               " property alias screen: screen\n " +
                               component.toUtf8() + " { id: screen; homeState: host.homeState }\n}\n";
        QQmlComponent loader(&m_engine);
        loader.setData(qml, QUrl());
        // homeState is a required property, so it has to be supplied during creation; setting it
        // afterwards would be too late.
        m_root.reset(
            loader.createWithInitialProperties({{QStringLiteral("homeState"), QVariant::fromValue(state)}}));
        if (!m_root)
            qWarning().noquote() << loader.errorString();
        state->setWindow(window());
    }

    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(m_root.get()); }
    QObject* screen() const { return m_root ? m_root->property("screen").value<QObject*>() : nullptr; }

    QQuickItem* find(const QString& objectName) const { return find(window()->contentItem(), objectName); }

    void click(QQuickItem* item) const {
        // mouseClick expects window coordinates: an item of 100 by 40 placed at (200, 50) is
        // clicked at (250, 70).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }

private:
    static QQuickItem* find(QQuickItem* item, const QString& objectName) {
        if (!item)
            return nullptr;
        // The item itself is tested before its children, depth first, so with a repeated name the
        // first match in that order is returned.
        if (item->objectName() == objectName)
            return item;
        // These are the visual children, which can differ from the QObject children.
        const auto children = item->childItems();
        for (QQuickItem* child : children)
            if (QQuickItem* found = find(child, objectName))
                return found;
        return nullptr;
    }

    // Declared before m_root, so it is destroyed after it: the window's objects must go before the
    // engine that runs them.
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_root;
};

} // namespace noravi::testing
