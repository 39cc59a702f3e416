#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <functional>

namespace noravi {

class ScrollPosition;

// The moves of the conversation view to its end, made once the window has drawn the content they move to.
class ChatScrolling : public QObject {
    Q_OBJECT
public:
    static constexpr int scrollMilliseconds = 250;

    ChatScrolling(ScrollPosition* chatScroll, QObject* parent = nullptr);

    // The window whose frames pace the moves; none in tests that open no window.
    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window) { m_window = window; }

    // Runs `action` once the window has drawn its next frame; without a window, on the next turn of the
    // event loop. Never after this object is gone.
    void afterNextFrame(std::function<void()> action);
    void scrollToBottom();
    // As scrollToBottom, but only while the view follows its end: the moves of a reply as it grows.
    void followBottom();
    void jumpToBottom();
    void showMessage(int index);

private:
    QPointer<ScrollPosition> m_chatScroll;
    QPointer<QQuickWindow> m_window;
};

} // namespace noravi
