#pragma once

#include <QAbstractSocket>
#include <QByteArray>

namespace noravi {

// What a bare TCP client saw after sending some bytes to a server on 127.0.0.1: every byte until the
// server closed, and how the connection ended. For tests that need bytes no HTTP client would send,
// or that look at the response exactly as it went over the wire.
struct RawHttpExchange {
    QByteArray received;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    bool connected = false;
    bool closedByServer = false;

    QByteArray statusLine() const;
    QByteArray body() const; // what follows the first empty line
    QByteArray header(QByteArrayView name) const;
};

// Connects, sends the bytes, and runs the event loop until the server closes or the wait ends.
RawHttpExchange exchangeRaw(quint16 port, const QByteArray& bytes, int waitMilliseconds = 20000);

} // namespace noravi
