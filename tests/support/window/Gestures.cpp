#include "support/window/Gestures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace noravi::testing {

void click(QQuickItem* item) {
    clickAt(item, QPointF(item->width() / 2, item->height() / 2));
}

void clickAt(QQuickItem* item, QPointF local) {
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, item->mapToScene(local).toPoint());
}

void typeText(QQuickWindow* window, const QString& text) {
    for (const QChar c : text) {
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

bool waitForFrame(QQuickWindow* window) {
    bool drawn = false;
    const QMetaObject::Connection c =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] { drawn = true; });
    window->update();
    const bool done = QTest::qWaitFor([&drawn] { return drawn; });
    QObject::disconnect(c);
    return done;
}

} // namespace noravi::testing
