/*
 * Serves HTTP over a raw loopback socket, one connection at a time, on a thread that the
 * constructor starts. The serving loop gathers the request head until its blank line, then only
 * counts body bytes, reading them into one reused buffer. Results reach the measuring thread
 * through atomics.
 */
#include "ChatSink.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace noravi::bench {

ChatSink::ChatSink() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 8);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ChatSink::~ChatSink() {
    // The flag and the shutdown come before the join: on Linux the shutdown wakes a blocked
    // accept, and the thread can then return.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    m_thread.join();
}

void ChatSink::serve() {
    static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                      "Content-Length: 16\r\nConnection: close\r\n\r\n{\"reply\":\"Listo\"}";
    std::string buffer(1 << 20, '\0');
    while (!m_stopping) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        std::string head;
        // -1 means that the head is not complete yet.
        qint64 bodyLeft = -1;
        qint64 bodyBytes = 0;
        for (;;) {
            const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                break;
            qint64 used = 0;
            if (bodyLeft < 0) {
                head.append(buffer.data(), std::size_t(got));
                const std::size_t end = head.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                const std::size_t field = head.find("Content-Length:");
                bodyLeft = field == std::string::npos ? 0 : std::stoll(head.substr(field + 15));
                // Bytes of this chunk that belong to the head. With 100 bytes held, 1,000 received
                // and the blank line at 296, 800 are body and 200 are head.
                used = qint64(got) - qint64(head.size() - end - 4);
            }
            const qint64 inBody = std::min<qint64>(qint64(got) - used, bodyLeft);
            bodyLeft -= inBody;
            bodyBytes += inBody;
            if (bodyLeft == 0)
                break;
        }
        if (bodyLeft == 0) {
            // Stored before the count rises, so a thread that sees the new count also reads this
            // body's size.
            m_lastBodyBytes = bodyBytes;
            ++m_received;
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

} // namespace noravi::bench
