#pragma once

// One screen file of the program, created on its own in an 800 × 600 window of the offscreen platform
// with the program's own types, given a state holder as its homeState.

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace noravi {
class NoraviHomePageState;
}

namespace noravi::testing {

class ScreenWindow {
public:
    ScreenWindow(NoraviHomePageState* state, const QString& screen);
    ~ScreenWindow();

    // Null when the screen did not load (the reason is in the test's log).
    QQuickWindow* window() const { return m_screen ? m_window.get() : nullptr; }
    QObject* screen() const { return m_screen.get(); }
    QQuickItem* find(const QString& objectName) const;

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_screen;
};

} // namespace noravi::testing
