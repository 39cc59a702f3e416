#pragma once

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <thread>

namespace noravi::bench {

// A minimal assistant server on its own thread that reads each request whole, throws its body away and
// answers a short reply: the client's memory and time are measured, not the server's.
class ChatSink {
public:
    ChatSink();
    ~ChatSink();

    int port() const { return m_port; }
    // Requests received in full so far.
    int received() const { return m_received.load(); }
    qint64 lastBodyBytes() const { return m_lastBodyBytes.load(); }

private:
    void serve();

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_received{0};
    std::atomic<qint64> m_lastBodyBytes{0};
    std::thread m_thread;
};

} // namespace noravi::bench
