#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace noravi::bench {

// The application of the benchmark program: it times every event it delivers on the user-interface
// thread, so that the longest stretch of work there between two instants can be read back.
class UiThreadClock : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject* receiver, QEvent* event) override;

    // Forgets the stretches measured so far.
    void reset() {
        m_longestNs = 0;
        m_longestCpuNs = 0;
        m_longestWhat.clear();
    }
    // Counts a stretch of work done outside event delivery, such as the call that starts an operation.
    void account(qint64 nanoseconds);
    // The same with its processor time, for a stretch that may be the longest by either clock (a call that
    // builds a screen): named `what` when it is the longest in wall-clock time.
    void account(qint64 nanoseconds, qint64 cpuNanoseconds, const char* what);
    // This thread's processor time so far, to take the processor time of such a stretch.
    static qint64 threadCpuNs();
    qint64 longestNs() const { return m_longestNs; }
    // The same stretches in this thread's processor time: on a loaded machine the wall clock also
    // counts the time the thread waited for a core.
    qint64 longestCpuNs() const { return m_longestCpuNs; }
    // The receiver's class and the event type of the longest stretch in wall-clock time.
    QByteArray longestWhat() const { return m_longestWhat; }

    static UiThreadClock* instance() { return static_cast<UiThreadClock*>(QCoreApplication::instance()); }

private:
    int m_depth = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestCpuNs = 0;
    QByteArray m_longestWhat;
};

} // namespace noravi::bench
