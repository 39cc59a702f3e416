#include "attachments/NoticeQueue.h"

namespace noravi {

NoticeQueue::NoticeQueue(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NoticeQueue::showNext);
}

void NoticeQueue::show(const QString& message) {
    m_waiting.enqueue(message);
    if (!m_timer.isActive())
        showNext();
}

void NoticeQueue::showNext() {
    // Passing through "" lets the host see a new notice even when its text repeats the last one.
    if (!m_current.isEmpty()) {
        m_current.clear();
        emit currentChanged();
    }
    if (m_waiting.isEmpty())
        return;
    m_current = m_waiting.dequeue();
    emit currentChanged();
    m_timer.start(m_duration);
}

} // namespace noravi
