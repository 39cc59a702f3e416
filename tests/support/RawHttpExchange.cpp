/*
 * Plays a bare TCP client: it sends given bytes to a loopback port, gathers what comes back until
 * the server closes, and then cuts status line, headers and body out of the raw bytes on request.
 */
#include "support/RawHttpExchange.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QtTest>

namespace noravi {

QByteArray RawHttpExchange::statusLine() const {
    return received.left(received.indexOf("\r\n"));
}

QByteArray RawHttpExchange::body() const {
    const qsizetype end = received.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : received.mid(end + 4);
}

QByteArray RawHttpExchange::header(QByteArrayView name) const {
    const qsizetype end = received.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = received.left(end < 0 ? received.size() : end).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && QByteArrayView(line).first(colon).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

RawHttpExchange exchangeRaw(quint16 port, const QByteArray& bytes, int waitMilliseconds) {
    // The result outlives the socket, whose destructor still emits disconnected into the handler below.
    RawHttpExchange result;
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { result.received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred,
                     [&](QAbstractSocket::SocketError error) { result.error = error; });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] {
        // Bytes still buffered at the close are taken before the flag is set, since the flag ends
        // the wait below.
        result.received += socket.readAll();
        result.closedByServer = true;
    });
    socket.connectToHost(QHostAddress::LocalHost, port);
    result.connected = socket.waitForConnected(5000);
    if (!result.connected)
        return result;
    // The bytes leave while the wait below runs the event loop, which also lets a server on this
    // same thread answer.
    socket.write(bytes);
    // Callers look at closedByServer to tell a server that did not close in time.
    (void)QTest::qWaitFor([&] { return result.closedByServer; }, waitMilliseconds);
    return result;
}

} // namespace noravi
