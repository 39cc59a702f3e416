#pragma once

#include "tools/http/HttpRequestParser.h"
#include "tools/http/HttpResponse.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QTcpSocket;

namespace noravi::http {

// One accepted connection carrying one request. The server hands it to the handler once the request is
// complete; the handler answers at once or later, or writes raw bytes for behaviours that a plain
// response cannot express. The connection deletes itself when the socket closes, so a handler that
// answers later must hold it in a QPointer.
class HttpConnection : public QObject {
    Q_OBJECT

public:
    using ErrorResponder = std::function<HttpResponse(int status, const QByteArray& reason)>;

    HttpConnection(QTcpSocket* socket, HttpLimits limits, ErrorResponder errorResponder, QObject* parent);
    ~HttpConnection() override;

    // Writes a complete response and closes once it has been sent.
    void respond(const HttpResponse& response);

    // Raw access: bytes go out as given; finish() or reset() ends the connection.
    void write(const QByteArray& bytes);
    // Closes in an orderly way once everything written has left.
    void finish();
    // Closes at once with a TCP reset; whatever is still queued is dropped.
    void reset();

    bool isOpen() const;
    // Bytes queued in the process and not yet handed to the system.
    qint64 bytesToWrite() const;

signals:
    void requestReady(const noravi::http::HttpRequest& request);
    // Some queued bytes were handed to the system.
    void bytesWritten(qint64 bytes);
    // The socket is closed, by either side; the object is deleted soon after.
    void closed();

private:
    void readAvailable();
    void sendContinueIfAsked();
    void startClosing();
    void halfClose();

    QTcpSocket* m_socket;
    HttpRequestParser m_parser;
    ErrorResponder m_errorResponder;
    QTimer m_drainTimer;
    bool m_continueSent = false;
    bool m_delivered = false;
    bool m_finishing = false;
    bool m_closed = false;
};

} // namespace noravi::http
