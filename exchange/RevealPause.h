#pragma once

#include <QTimer>
#include <chrono>
#include <coroutine>

namespace noravi {

// The pause between two steps of a typed reveal: a precise one-shot timer that the reveal awaits, and
// that the state holder can end at once when it lets go of the window, so the reveal's coroutine (and
// the reply it holds) is finished then rather than left suspended on a timer that may never fire.
class RevealPause {
public:
    RevealPause();
    RevealPause(const RevealPause&) = delete;
    RevealPause& operator=(const RevealPause&) = delete;

    struct Awaiter {
        RevealPause& pause;
        bool await_ready() const noexcept { return pause.m_woken; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { pause.m_waiting = waiting; }
        void await_resume() const noexcept {}
    };

    // Waits this long, or not at all once woken.
    Awaiter wait(std::chrono::milliseconds duration);
    // Resumes the waiting reveal now, on this call's stack; later waits do not wait.
    void wake();

private:
    void resume();

    QTimer m_timer;
    std::coroutine_handle<> m_waiting;
    bool m_woken = false;
};

} // namespace noravi
