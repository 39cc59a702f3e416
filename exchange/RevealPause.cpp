#include "exchange/RevealPause.h"

#include <utility>

namespace noravi {

RevealPause::RevealPause() {
    m_timer.setSingleShot(true);
    // The pause is a few milliseconds, and a coarse timer may stretch it by a twentieth.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { resume(); });
}

RevealPause::Awaiter RevealPause::wait(std::chrono::milliseconds duration) {
    if (!m_woken)
        m_timer.start(duration);
    return Awaiter{*this};
}

void RevealPause::wake() {
    m_woken = true;
    m_timer.stop();
    resume();
}

void RevealPause::resume() {
    if (std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}

} // namespace noravi
