#pragma once

// Keys and clicks as the desktop delivers them: xdotool sends them through the X server to whichever
// window the window manager has made active, so a test sees what a student sees when focus is lost or
// kept. Only under run-on-desktop (the xcb platform with a window manager).

#include <QPointF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace noravi::testing {

class DesktopInput {
public:
    // Asks the window manager to activate the window and waits until Qt sees it active.
    explicit DesktopInput(QQuickWindow* window);

    // Keys in xdotool's names, one chord per entry: "ctrl+n", "Return", "Tab", "shift+Tab", "Prior".
    void key(const QString& chord) const;
    void type(const QString& text) const;
    void click(QQuickItem* item) const;
    void clickAt(QPointF windowPoint) const;
    // Presses the left button at one point, moves in steps to the other and lets go there.
    void drag(QPointF from, QPointF to) const;

private:
    // Runs xdotool and then lets the program take in what the X server delivered.
    void run(const QStringList& arguments) const;
    QString windowId() const;

    QQuickWindow* m_window;
};

} // namespace noravi::testing
