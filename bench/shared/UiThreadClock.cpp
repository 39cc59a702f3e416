/*
 * Times the outermost event deliveries on the application's own thread and keeps the largest
 * wall-clock and processor times since the last reset. Stretches timed by callers feed the same
 * maxima through account(). These fields have no lock, so notify() passes other threads' events on
 * before touching them.
 */
#include "UiThreadClock.h"

#include <QThread>
#include <algorithm>
#include <time.h>

namespace noravi::bench {

qint64 UiThreadClock::threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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
    // Read before delivery, since the handler may delete the receiver; the class name is static
    // data and outlives it.
    const QEvent::Type type = event->type();
    const char* receiverClass = receiver->metaObject()->className();
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuStart = threadCpuNs();
    ++m_depth;
    const bool handled = QGuiApplication::notify(receiver, event);
    --m_depth;
    const qint64 wall = timer.nsecsElapsed();
    // Kept apart from the wall-clock maximum, so the two may come from different events.
    m_longestCpuNs = std::max(m_longestCpuNs, threadCpuNs() - cpuStart);
    // Must precede account(), which raises m_longestNs to this value and would make the comparison
    // false.
    if (wall > m_longestNs)
        m_longestWhat = QByteArray(receiverClass) + " event " + QByteArray::number(int(type));
    account(wall);
    return handled;
}

void UiThreadClock::account(qint64 nanoseconds) {
    if (nanoseconds > m_longestNs)
        m_longestNs = nanoseconds;
}

void UiThreadClock::account(qint64 nanoseconds, qint64 cpuNanoseconds, const char* what) {
    if (nanoseconds > m_longestNs)
        m_longestWhat = what;
    account(nanoseconds);
    m_longestCpuNs = std::max(m_longestCpuNs, cpuNanoseconds);
}

} // namespace noravi::bench
