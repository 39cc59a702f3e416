#include "tools/http/HttpConnection.h"

#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace noravi::http {

namespace {

constexpr qint64 readChunkBytes = 64 * 1024;
// After our last byte, how long a client that keeps its side open may hold the connection.
constexpr int drainMilliseconds = 2000;

} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, HttpLimits limits, ErrorResponder errorResponder,
                               QObject* parent)
    : QObject(parent), m_socket(socket), m_parser(limits), m_errorResponder(std::move(errorResponder)) {
    m_socket->setParent(this);
    // Small writes (a trickled byte, the end of a partial body) must leave at once, not wait for an ACK.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_drainTimer.setSingleShot(true);
    m_drainTimer.setInterval(drainMilliseconds);
    connect(&m_drainTimer, &QTimer::timeout, this, [this] { m_socket->abort(); });
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) {
        emit bytesWritten(bytes);
        if (m_finishing && !m_closed && m_socket->bytesToWrite() == 0)
            halfClose();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_closed)
            return;
        m_closed = true;
        m_drainTimer.stop();
        emit closed();
        deleteLater();
    });
    // Bytes may already wait in the socket; read them once the owner has connected its slots.
    QMetaObject::invokeMethod(this, &HttpConnection::readAvailable, Qt::QueuedConnection);
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::readAvailable() {
    // Reading in bounded pieces keeps an oversized head from being buffered whole before it is refused.
    while (!m_closed && m_socket->bytesAvailable() > 0) {
        const QByteArray chunk = m_socket->read(readChunkBytes);
        // After the request, or once the answer is under way, whatever else arrives is discarded.
        if (m_delivered || m_finishing)
            continue;
        const auto state = m_parser.feed(chunk);
        if (state == HttpRequestParser::State::Failed) {
            respond(m_errorResponder(m_parser.failureStatus(), m_parser.failureReason()));
            continue;
        }
        sendContinueIfAsked();
        if (state == HttpRequestParser::State::Complete) {
            m_delivered = true;
            emit requestReady(m_parser.request());
        }
    }
}

void HttpConnection::sendContinueIfAsked() {
    if (m_continueSent || !m_parser.expectsContinue() ||
        m_parser.state() != HttpRequestParser::State::ReadingBody)
        return;
    m_continueSent = true;
    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
}

void HttpConnection::respond(const HttpResponse& response) {
    if (m_closed || m_finishing)
        return;
    write(serializeResponse(response));
    finish();
}

void HttpConnection::write(const QByteArray& bytes) {
    if (m_closed || m_finishing)
        return;
    m_socket->write(bytes);
}

void HttpConnection::finish() {
    if (m_closed || m_finishing)
        return;
    m_finishing = true;
    if (m_socket->bytesToWrite() == 0)
        halfClose();
}

// Closing outright while the client is still sending (a refused oversized body) would make the system
// answer with a reset that can destroy our response before the client reads it. So only our sending
// side is shut; the rest of the request is read and dropped until the client closes or the drain
// time runs out.
void HttpConnection::halfClose() {
    const auto descriptor = m_socket->socketDescriptor();
    if (descriptor == -1)
        return;
#ifdef Q_OS_WIN
    ::shutdown(static_cast<SOCKET>(descriptor), SD_SEND);
#else
    ::shutdown(static_cast<int>(descriptor), SHUT_WR);
#endif
    m_drainTimer.start();
}

void HttpConnection::reset() {
    if (m_closed)
        return;
    const auto descriptor = m_socket->socketDescriptor();
    if (descriptor != -1) {
        // A zero linger time turns the close into a reset.
        linger option{};
        option.l_onoff = 1;
        option.l_linger = 0;
#ifdef Q_OS_WIN
        ::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_LINGER,
                     reinterpret_cast<const char*>(&option), sizeof option);
#else
        ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &option, sizeof option);
#endif
    }
    m_socket->abort();
}

bool HttpConnection::isOpen() const {
    return !m_closed && m_socket->state() == QAbstractSocket::ConnectedState;
}

qint64 HttpConnection::bytesToWrite() const {
    return m_closed ? 0 : m_socket->bytesToWrite();
}

} // namespace noravi::http
