#include "UiThreadClock.h"

#include <QThread>

namespace noravi::bench {

bool UiThreadClock::notify(QObject* receiver, QEvent* event) {
    // Other threads (the HTTP client's among them) deliver their own events.
    if (QThread::currentThread() != thread())
        return QGuiApplication::notify(receiver, event);
    // Only the outermost delivery counts: events sent from inside it are part of its work.
    if (m_depth > 0) {
        ++m_depth;
        const bool handled = QGuiApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }
    QElapsedTimer timer;
    timer.start();
    ++m_depth;
    const bool handled = QGuiApplication::notify(receiver, event);
    --m_depth;
    account(timer.nsecsElapsed());
    return handled;
}

void UiThreadClock::account(qint64 nanoseconds) {
    if (nanoseconds > m_longestNs)
        m_longestNs = nanoseconds;
}

} // namespace noravi::bench
