#include "exchange/ChatScrolling.h"

#include "exchange/ScrollPosition.h"

#include <QTimer>

namespace noravi {

ChatScrolling::ChatScrolling(ScrollPosition* chatScroll, QObject* parent)
    : QObject(parent), m_chatScroll(chatScroll) {
}

void ChatScrolling::afterNextFrame(std::function<void()> action) {
    // This object is the context of both calls: gone, it takes the pending action with it.
    if (!m_window) {
        QTimer::singleShot(0, this, std::move(action));
        return;
    }
    // frameSwapped may come from the render thread; the context object brings the call back here.
    connect(m_window, &QQuickWindow::frameSwapped, this, std::move(action), Qt::SingleShotConnection);
    // A window with nothing new to draw draws no frame: ask for one.
    m_window->update();
}

void ChatScrolling::scrollToBottom() {
    afterNextFrame([this] {
        if (m_chatScroll)
            m_chatScroll->animateToEnd(scrollMilliseconds);
    });
}

void ChatScrolling::followBottom() {
    afterNextFrame([this] {
        if (m_chatScroll)
            m_chatScroll->followToEnd(scrollMilliseconds);
    });
}

void ChatScrolling::jumpToBottom() {
    afterNextFrame([this] {
        if (m_chatScroll)
            m_chatScroll->jumpToEnd();
    });
}

void ChatScrolling::showMessage(int index) {
    afterNextFrame([this, index] {
        if (m_chatScroll)
            m_chatScroll->showRow(index);
    });
}

} // namespace noravi
