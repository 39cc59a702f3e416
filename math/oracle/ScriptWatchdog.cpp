/*
 * Stops a script that overruns its limit, using one thread that lives as long as the object. The
 * script's side calls arm() before a run and disarm() after it, and both change the deadline under
 * m_mutex. The thread sleeps until that deadline, then interrupts the engine and sets m_fired,
 * which tells disarm() to lift the interrupt.
 */
#include "math/oracle/ScriptWatchdog.h"

#include <QJSEngine>

namespace noravi::math {

// m_thread is the last member declared, so the mutex, condition and flags exist before run()
// starts to use them.
ScriptWatchdog::ScriptWatchdog(QJSEngine* engine) : m_engine(engine), m_thread([this] { run(); }) {
}

ScriptWatchdog::~ScriptWatchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ScriptWatchdog::arm(std::chrono::milliseconds limit) {
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + limit;
        m_fired = false;
    }
    m_wake.notify_all();
}

bool ScriptWatchdog::disarm() {
    bool fired = false;
    {
        std::lock_guard lock(m_mutex);
        m_deadline.reset();
        fired = m_fired;
        m_fired = false;
    }
    if (fired)
        m_engine->setInterrupted(false);
    return fired;
}

void ScriptWatchdog::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_deadline) {
            m_wake.wait(lock);
            continue;
        }
        const auto deadline = *m_deadline;
        // arm() or disarm() may change the deadline while the lock is being retaken, so a timeout
        // counts only for the deadline this wait began with.
        if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout && m_deadline == deadline) {
            m_fired = true;
            m_deadline.reset();
            // Still under the lock, so disarm() either clears the deadline first or sees m_fired;
            // no interrupt can arrive after it has returned.
            m_engine->setInterrupted(true);
        }
    }
}

} // namespace noravi::math
