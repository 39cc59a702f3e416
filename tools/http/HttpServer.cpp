/*
 * Listens for TCP connections, wraps each accepted socket in an HttpConnection and passes its
 * finished request to the current handler. Both kinds of handler end up in m_handler, so the one
 * set last wins. Until one is set, requests get a 404.
 */
#include "tools/http/HttpServer.h"

#include <QTcpSocket>

namespace noravi::http {

HttpServer::HttpServer(QObject* parent) : QObject(parent) {
    m_handler = [](const HttpRequest&, HttpConnection& connection) {
        connection.respond(HttpResponse::text(404, "Not Found\n"));
    };
    m_errorResponder = [](int status, const QByteArray& reason) {
        return HttpResponse::text(status, reason + '\n');
    };
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::acceptPending);
}

HttpServer::~HttpServer() {
    // Connections are children; closing the listener first keeps new ones from arriving meanwhile.
    m_server.close();
}

bool HttpServer::listen(const QHostAddress& address, quint16 port) {
    return m_server.listen(address, port);
}

void HttpServer::close() {
    m_server.close();
}

void HttpServer::setHandler(Handler handler) {
    // Wraps the handler so that its returned response is sent at once, within the same call.
    m_handler = [handler = std::move(handler)](const HttpRequest& request, HttpConnection& connection) {
        connection.respond(handler(request));
    };
}

void HttpServer::setConnectionHandler(ConnectionHandler handler) {
    m_handler = std::move(handler);
}

void HttpServer::setErrorResponder(ErrorResponder responder) {
    m_errorResponder = std::move(responder);
}

void HttpServer::acceptPending() {
    // One signal may stand for several waiting sockets, so the queue is emptied each time.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Limits and error responder are fixed here for this connection, while m_handler is looked
        // up when the request arrives.
        auto* connection = new HttpConnection(socket, m_limits, m_errorResponder, this);
        connect(connection, &HttpConnection::requestReady, this,
                [this, connection](const HttpRequest& request) {
                    emit requestReceived(request);
                    // The client may have gone already; connections are only ever deleted later.
                    if (connection->isOpen())
                        m_handler(request, *connection);
                });
    }
}

} // namespace noravi::http
