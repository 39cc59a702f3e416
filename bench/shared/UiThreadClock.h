#pragma once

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
    void reset() { m_longestNs = 0; }
    // Counts a stretch of work done outside event delivery, such as the call that starts an operation.
    void account(qint64 nanoseconds);
    qint64 longestNs() const { return m_longestNs; }

    static UiThreadClock* instance() { return static_cast<UiThreadClock*>(QCoreApplication::instance()); }

private:
    int m_depth = 0;
    qint64 m_longestNs = 0;
};

} // namespace noravi::bench
