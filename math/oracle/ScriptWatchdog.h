#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class QJSEngine;

namespace noravi::math {

// Interrupts a script that runs past its time limit. QJSEngine::setInterrupted is the one engine call that
// may come from another thread, so a small thread of our own waits for the deadline.
class ScriptWatchdog {
public:
    explicit ScriptWatchdog(QJSEngine* engine);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    void arm(std::chrono::milliseconds limit);
    // Returns true when the deadline passed and the engine was interrupted; the engine is usable again.
    bool disarm();

private:
    void run();

    QJSEngine* m_engine;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    bool m_fired = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace noravi::math
