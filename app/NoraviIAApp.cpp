#include "app/NoraviIAApp.h"

#include "app/NoraviHomePageState.h"
#include "app/QmlEngineSetup.h"
#include "app/WindowPlacement.h"
#include "math/FormulaRenderer.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace noravi {

NoraviIAApp::NoraviIAApp(QUrl serverBaseUrl, QString dataFolder, QObject* parent)
    : QObject(parent),
      m_state(new NoraviHomePageState(std::move(serverBaseUrl), std::move(dataFolder), this)),
      m_engine(std::make_unique<QQmlApplicationEngine>()) {
    prepareQmlEngine(m_engine.get());
}

NoraviIAApp::~NoraviIAApp() {
    // The screens go first, then the state holder lets go of what it lent them.
    m_engine.reset();
    m_state->dispose();
}

bool NoraviIAApp::show() {
    // Fonts and fontconfig load while the window does, off this thread.
    math::FormulaRenderer::prepareInBackground();
    // Placed before the window first shows, so that it never opens past a small screen's edge.
    QVariantMap initial{{QStringLiteral("homeState"), QVariant::fromValue(m_state)}};
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect geometry = initialWindowGeometry(screen->availableGeometry());
        initial.insert(QStringLiteral("x"), geometry.x());
        initial.insert(QStringLiteral("y"), geometry.y());
        initial.insert(QStringLiteral("width"), geometry.width());
        initial.insert(QStringLiteral("height"), geometry.height());
    }
    m_engine->setInitialProperties(initial);
    m_engine->load(mainWindowUrl());
    if (m_engine->rootObjects().isEmpty())
        return false;
    auto* window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    warmUpFormulasAfterFirstFrame(window);
    if (screen && window)
        keepFrameOnScreenAfterFirstFrame(window, screen->availableGeometry());
    return true;
}

void NoraviIAApp::keepFrameOnScreenAfterFirstFrame(QQuickWindow* window, QRect available) {
    // The frame is known once the window manager has drawn it. Where it is larger than the one expected
    // and pokes out of the free area (a title bar above the screen's top), the window is placed again by
    // the real frame; a frame that fits leaves the window where the student first saw it, and a window
    // already moved or resized by someone else is left alone.
    const QRect placed = window->geometry();
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [window, available, placed] {
            const QMargins frame = window->frameMargins();
            if (window->geometry() != placed || frame.isNull() || available.contains(window->frameGeometry()))
                return;
            window->setGeometry(initialWindowGeometry(available, frame));
        },
        Qt::SingleShotConnection);
}

void NoraviIAApp::warmUpFormulasAfterFirstFrame(QQuickWindow* window) {
    if (!window)
        return;
    // Loading the script engine costs about 100 ms of this thread. Paid while the stored history is still
    // being read on the store's worker, it does not land in the middle of the first reply's reveal.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] { QTimer::singleShot(0, this, [] { math::FormulaRenderer::instance().warmUp(); }); },
        Qt::SingleShotConnection);
}

} // namespace noravi
