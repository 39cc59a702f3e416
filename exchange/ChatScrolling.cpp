// The two moves of the conversation view to its end, and the wait for the next frame they share.
#include "app/NoraviHomePageState.h"

#include <QTimer>

namespace noravi {

void NoraviHomePageState::afterNextFrame(std::function<void()> action) {
    QPointer<NoraviHomePageState> self(this);
    auto run = [self, action = std::move(action)] {
        if (self)
            action();
    };
    if (!m_window) {
        QTimer::singleShot(0, this, run);
        return;
    }
    // frameSwapped may come from the render thread; the context object brings the call back here.
    connect(m_window, &QQuickWindow::frameSwapped, this, run, Qt::SingleShotConnection);
    // A window with nothing new to draw draws no frame: ask for one.
    m_window->update();
}

void NoraviHomePageState::scrollChatToBottom() {
    afterNextFrame([this] {
        if (m_chatScroll)
            m_chatScroll->animateToEnd(chatScrollMilliseconds);
    });
}

void NoraviHomePageState::jumpChatToBottom() {
    afterNextFrame([this] {
        if (m_chatScroll)
            m_chatScroll->jumpToEnd();
    });
}

} // namespace noravi
