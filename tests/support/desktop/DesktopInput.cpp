/*
 * Each gesture becomes the arguments of an xdotool command run as a separate process, so its
 * events come back through the X server. All of them pass through run(), which blocks until the
 * command ends and then waits for a drawn frame, so a caller can check the effect once the call
 * returns. The constructor activates the window first, because key() and type() name no window.
 */
#include "support/desktop/DesktopInput.h"

#include "support/window/Gestures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace noravi::testing {

DesktopInput::DesktopInput(QQuickWindow* window) : m_window(window) {
    run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId()});
    if (!QTest::qWaitForWindowActive(m_window))
        qWarning("the window manager did not activate the window");
    waitForFrame(m_window);
}

void DesktopInput::key(const QString& chord) const {
    run({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), chord});
}

void DesktopInput::type(const QString& text) const {
    run({QStringLiteral("type"), QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"),
         QStringLiteral("5"), text});
}

void DesktopInput::click(QQuickItem* item) const {
    // A drawn frame settles the layout before the item's centre is turned into window coordinates.
    waitForFrame(m_window);
    clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

void DesktopInput::clickAt(QPointF windowPoint) const {
    const QPoint p = windowPoint.toPoint();
    run({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId(), QString::number(p.x()),
         QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void DesktopInput::drag(QPointF from, QPointF to) const {
    waitForFrame(m_window);
    const QString id = windowId();
    const auto moveTo = [&](QPointF point) {
        run({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(qRound(point.x())),
             QString::number(qRound(point.y()))});
    };
    moveTo(from);
    run({QStringLiteral("mousedown"), QStringLiteral("1")});
    // With eight steps, a drag from x 0 to x 80 stops at 10, 20 and so on, the last stop being
    // exactly `to`. Each stop waits for its own frame.
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps);
    run({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void DesktopInput::run(const QStringList& arguments) const {
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // waitForFinished() is also false when xdotool could not be started, so a missing program ends
    // in the same warning.
    if (!xdotool.waitForFinished(10000) || xdotool.exitStatus() != QProcess::NormalExit ||
        xdotool.exitCode() != 0)
        qWarning("xdotool %s failed", qPrintable(arguments.join(u' ')));
    // What the X server delivered is read on the next turns of the event loop; a drawn frame after it
    // shows its effect.
    QCoreApplication::processEvents();
    waitForFrame(m_window);
}

QString DesktopInput::windowId() const {
    return QString::number(m_window->winId());
}

} // namespace noravi::testing
