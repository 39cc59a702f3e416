/*
 * Shows queued notices one at a time: show() starts the chain when the timer is idle, and each
 * timeout moves on until the queue is empty.
 */
#include "attachments/NoticeQueue.h"

namespace noravi {

NoticeQueue::NoticeQueue(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NoticeQueue::showNext);
}

void NoticeQueue::show(const QString& message) {
    show(message, QString(), {});
}

void NoticeQueue::show(const QString& message, const QString& actionLabel, std::function<void()> action) {
    // Braces evaluate left to right, so action is tested before it is moved.
    m_waiting.enqueue(Notice{message, action ? actionLabel : QString(), std::move(action)});
    if (!m_timer.isActive())
        showNext();
}

void NoticeQueue::triggerAction() {
    std::function<void()> action = std::move(m_current.action);
    if (!action)
        return;
    m_timer.stop();
    showNext();
    // Runs after showNext(), which would otherwise clear a notice the action raises.
    action();
}

void NoticeQueue::showNext() {
    // Passing through "" lets the host see a new notice even when its text repeats the last one.
    if (!m_current.text.isEmpty()) {
        m_current = Notice{};
        emit currentChanged();
    }
    if (m_waiting.isEmpty())
        return;
    m_current = m_waiting.dequeue();
    emit currentChanged();
    m_timer.start(m_duration);
}

} // namespace noravi
