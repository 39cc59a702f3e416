/*
 * Makes input inside the process and delivers it straight to a window, partly through QTest and
 * partly as events built by hand and passed to sendEvent(), which returns once the event has been
 * handled. None of the gestures calls waitForFrame(), so a caller whose layout may still be
 * changing waits first, or the mapped position can be out of date.
 */
#include "support/window/Gestures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>

namespace noravi::testing {

void click(QQuickItem* item) {
    clickAt(item, QPointF(item->width() / 2, item->height() / 2));
}

void clickAt(QQuickItem* item, QPointF local) {
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, item->mapToScene(local).toPoint());
}

void typeText(QQuickWindow* window, const QString& text) {
    for (const QChar c : text) {
        // Qt's key codes for ASCII letters and digits equal the upper-case character, so "a" is
        // sent as 0x41, Qt::Key_A. An "é" or a space goes as Key_unknown, and only the event's
        // text tells which character it was.
        const int key =
            c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &release);
    }
}

void pressKey(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window, key, modifiers);
}

void dropFiles(QQuickWindow* window, const QList<QUrl>& files) {
    // The events hold only a pointer to this object, which works because sendEvent() finishes with
    // each of them before the function returns.
    QMimeData mime;
    mime.setUrls(files);
    const QPoint where(window->width() / 2, window->height() / 2);
    QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(where + QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(QPointF(where + QPoint(5, 5)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

void turnWheel(QQuickWindow* window, QPointF scenePoint, int notches) {
    const int delta = QWheelEvent::DefaultDeltasPerStep;
    // A count of -3 sends three events of -120 each; a count of 0 sends none.
    const QPoint step(0, notches > 0 ? delta : -delta);
    // Started once and shared by all calls, so the times keep rising from one call to the next.
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(scenePoint, window->mapToGlobal(scenePoint), QPoint(), step, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // A view takes the wheel's speed from the events' times, as a real wheel's events carry them.
        wheel.setTimestamp(quint64(clock.elapsed()));
        QCoreApplication::sendEvent(window, &wheel);
        QTest::qWait(20);
    }
}

void dragMouse(QQuickWindow* window, QPointF from, QPointF to) {
    constexpr int steps = 12;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    // Move 12 of 12 lands exactly on `to`, so the button is released where the pointer already is.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, (from + (to - from) * i / steps).toPoint(), 16);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to.toPoint(), 16);
}

void dragFilesAcross(QQuickWindow* window, const QList<QUrl>& files) {
    QMimeData mime;
    mime.setUrls(files);
    const QPoint where(window->width() / 2, window->height() / 2);
    QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(where + QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QTest::qWait(20);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window, &leave);
}

bool waitForFrame(QQuickWindow* window) {
    bool drawn = false;
    // With the window as context the lambda runs on the window's thread, even when a render thread
    // emits the signal, so a plain bool is enough.
    const QMetaObject::Connection c =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] { drawn = true; });
    // Requested after connecting, since an idle window draws nothing by itself and the wait would
    // run out.
    window->update();
    const bool done = QTest::qWaitFor([&drawn] { return drawn; });
    // The lambda refers to a local variable, so the connection must not outlive this call.
    QObject::disconnect(c);
    return done;
}

} // namespace noravi::testing
