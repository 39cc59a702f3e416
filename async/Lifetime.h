#pragma once

#include <memory>

namespace noravi {

// Whether the object a coroutine works for is still there after a wait, and whether it is still
// attached to its window. The object holds a Lifetime; a coroutine copies its guard before the first
// wait and asks it after each one, so nothing touches a freed object or a window that is let go of.
// The objects an owner composes share the owner's guard: while it says alive, they are all there.
class Lifetime {
    struct State {
        bool alive = true;
        bool attached = false;
    };

public:
    class Guard {
    public:
        bool alive() const { return m_state->alive; }
        bool attached() const { return m_state->alive && m_state->attached; }

    private:
        friend class Lifetime;
        explicit Guard(std::shared_ptr<const State> state) : m_state(std::move(state)) {}
        std::shared_ptr<const State> m_state;
    };

    explicit Lifetime(bool attached = false) : m_state(std::make_shared<State>()) {
        m_state->attached = attached;
    }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { m_state->alive = false; }

    Guard guard() const { return Guard(m_state); }
    bool attached() const { return m_state->attached; }
    void attach() { m_state->attached = true; }
    void detach() { m_state->attached = false; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace noravi
