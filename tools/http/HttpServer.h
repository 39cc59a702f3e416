#pragma once

#include "tools/http/HttpConnection.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <functional>

namespace noravi::http {

// A small HTTP/1.1 server for loopback use: one request per connection, answered by a handler on the
// thread that owns the server. Malformed or oversized requests are refused before any handler runs.
class HttpServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using ConnectionHandler = std::function<void(const HttpRequest&, HttpConnection&)>;
    using ErrorResponder = HttpConnection::ErrorResponder;

    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    // Port 0 picks a free port; port() tells which.
    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    // Stops accepting; connections already open carry on.
    void close();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    QString errorString() const { return m_server.errorString(); }

    // Answers every request with the handler's response.
    void setHandler(Handler handler);
    // Gives the handler the connection itself, to answer later or to misbehave on purpose.
    void setConnectionHandler(ConnectionHandler handler);
    // Builds the answer to a request refused by the parser (status 400, 413, 431, 501 or 505).
    void setErrorResponder(ErrorResponder responder);
    void setLimits(HttpLimits limits) { m_limits = limits; }
    HttpLimits limits() const { return m_limits; }

signals:
    void requestReceived(const noravi::http::HttpRequest& request);

private:
    void acceptPending();

    QTcpServer m_server;
    HttpLimits m_limits;
    ConnectionHandler m_handler;
    ErrorResponder m_errorResponder;
};

} // namespace noravi::http
