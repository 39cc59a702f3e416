#pragma once

#include "tools/http/HttpServer.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <chrono>

namespace noravi {

// What the loopback server does with a request for one path. Build one with the static functions;
// delayedBy() makes any of them wait before acting.
class LoopbackScript {
public:
    // A complete response. Content-Length and "Connection: close" are added unless given.
    static LoopbackScript reply(int status, QByteArray body, http::HeaderList headers = {});
    // reply() with "Content-Type: application/json".
    static LoopbackScript json(int status, QByteArray body);
    // An empty response pointing elsewhere; a location equal to the path makes a loop.
    static LoopbackScript redirect(QByteArray location, int status = 302);
    // Reads the request and keeps the connection open without a byte of answer until the client leaves.
    static LoopbackScript neverAnswer();
    // Reads the request and closes the connection in an orderly way without answering.
    static LoopbackScript closeWithoutAnswer();
    // Sends these bytes exactly (a malformed status line, a body framed by the close) and closes.
    static LoopbackScript rawThenClose(QByteArray bytes);
    // Declares the full body's length, sends the head and its first sentBytes bytes, then ends the
    // connection with a TCP reset, or with an orderly close for partialThenClose.
    static LoopbackScript partialThenReset(int status, QByteArray fullBody, qsizetype sentBytes,
                                           http::HeaderList headers = {});
    static LoopbackScript partialThenClose(int status, QByteArray fullBody, qsizetype sentBytes,
                                           http::HeaderList headers = {});
    // Sends the head at once, then the body one byte per interval.
    static LoopbackScript trickle(int status, QByteArray body, std::chrono::milliseconds interval,
                                  http::HeaderList headers = {});
    // A body of prefix, fillCount copies of fill and suffix, made in small pieces as the client reads,
    // so a body of tens of megabytes is never held in memory. A prefix {"reply":" and a suffix "} give
    // valid JSON.
    static LoopbackScript huge(int status, QByteArray prefix, char fill, qint64 fillCount, QByteArray suffix,
                               http::HeaderList headers = {});

    LoopbackScript delayedBy(std::chrono::milliseconds delay) const;

private:
    friend class LoopbackHttpServer;

    enum class Kind {
        Reply,
        NeverAnswer,
        CloseWithoutAnswer,
        Raw,
        PartialThenReset,
        PartialThenClose,
        Trickle,
        Huge
    };

    Kind m_kind = Kind::Reply;
    int m_status = 200;
    http::HeaderList m_headers;
    QByteArray m_body; // also the prefix of a huge body and the bytes of a raw answer
    QByteArray m_suffix;
    char m_fill = 'a';
    qint64 m_count = 0; // bytes sent of a partial body, or the fill count of a huge one
    std::chrono::milliseconds m_interval{0};
    std::chrono::milliseconds m_delay{0};
};

// An HTTP server on 127.0.0.1 and a free port for tests of code that talks to a server. Each path is
// scripted with a LoopbackScript; a path without a script is answered 404 with an empty body. Every
// complete request is recorded, byte for byte, for assertions. Everything runs on the thread that owns
// the server, so a test waits for the client with QTRY_* or QSignalSpy::wait as usual.
class LoopbackHttpServer : public QObject {
    Q_OBJECT

public:
    // Listens at once; isListening() tells whether that worked.
    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", without a trailing slash.
    QUrl baseUrl() const;
    // baseUrl() followed by path, which begins with "/".
    QUrl url(const QString& path) const;

    // Refuses later connections while baseUrl() stays the same: a server that is not there.
    void stopListening();

    // Replaces any earlier script for the path (the part of the target before any "?").
    void on(const QByteArray& path, LoopbackScript script);

    QList<http::HttpRequest> requests() const { return m_requests; }
    qsizetype requestCount() const { return m_requests.size(); }
    // The last recorded request; a default one when there is none.
    http::HttpRequest lastRequest() const;
    void clearRequests() { m_requests.clear(); }

    // The most bytes that waited at once in a connection's write queue while a huge body was sent.
    qint64 peakQueuedBytes() const { return m_peakQueuedBytes; }

signals:
    void requestReceived(const noravi::http::HttpRequest& request);

private:
    void handle(const http::HttpRequest& request, http::HttpConnection& connection);
    void perform(const LoopbackScript& script, http::HttpConnection& connection);
    void sendPartial(const LoopbackScript& script, http::HttpConnection& connection);
    void sendTrickle(const LoopbackScript& script, http::HttpConnection& connection);
    void sendHuge(const LoopbackScript& script, http::HttpConnection& connection);

    http::HttpServer m_server;
    quint16 m_port = 0;
    QHash<QByteArray, LoopbackScript> m_scripts;
    QList<http::HttpRequest> m_requests;
    qint64 m_peakQueuedBytes = 0;
};

} // namespace noravi
