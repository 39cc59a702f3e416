/*
 * Loads a single QML screen into a bare window, without the rest of the program. Creation is split
 * in two so that the state holder and the parents are in place before the screen completes. Only a
 * screen that completed is stored, and window() returns null without one.
 */
#include "support/window/ScreenWindow.h"

#include "app/NoraviHomePageState.h"
#include "support/window/ItemSearch.h"
#include "support/window/ProgramSetup.h"

#include <QQmlComponent>
#include <QQuickItem>

namespace noravi::testing {

ScreenWindow::ScreenWindow(NoraviHomePageState* state, const QString& screen)
    : m_window(std::make_unique<QQuickWindow>()) {
    prepareEngine(&m_engine);
    m_window->resize(800, 600);
    QQmlComponent component(&m_engine, screenUrl(screen));
    QObject* object = component.beginCreate(m_engine.rootContext());
    if (!object) {
        qWarning().noquote() << component.errorString();
        return;
    }
    component.setInitialProperties(object, {{QStringLiteral("homeState"), QVariant::fromValue(state)}});
    // In the window before it completes: a popup finds its overlay, a dialog its parent window.
    object->setParent(m_window->contentItem());
    // The QObject parent does not make an item visible; it also needs a visual parent, which is
    // the tree that find() searches.
    if (auto* item = qobject_cast<QQuickItem*>(object))
        item->setParentItem(m_window->contentItem());
    component.completeCreate();
    if (component.isError()) {
        qWarning().noquote() << component.errorString();
        delete object;
        return;
    }
    m_screen.reset(object);
    state->setWindow(m_window.get());
    m_window->show();
}

ScreenWindow::~ScreenWindow() {
    // The screen goes first: the window's content item is its parent and would delete it too,
    // leaving the unique_ptr to delete it again.
    m_screen.reset();
}

QQuickItem* ScreenWindow::find(const QString& objectName) const {
    return findIn(m_window->contentItem(), objectName);
}

} // namespace noravi::testing
