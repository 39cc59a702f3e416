#pragma once

#include "tools/http/HttpRequest.h"

namespace noravi::http {

// Bounds on what one request may occupy, so that a client cannot make the server hold more than this.
struct HttpLimits {
    qsizetype maxHeadBytes = 64 * 1024; // request line and headers
    qsizetype maxHeaderCount = 100;
    qint64 maxBodyBytes = 32 * 1024 * 1024; // an 18 MiB file in base64 inside JSON fits
};

// Reads one HTTP/1.x request from bytes fed in pieces of any size. Bodies are framed by Content-Length
// only; a chunked body is refused with 501. Anything after the body is ignored, since the server
// answers one request per connection.
class HttpRequestParser {
public:
    enum class State { ReadingHead, ReadingBody, Complete, Failed };

    explicit HttpRequestParser(HttpLimits limits = {});

    State feed(QByteArrayView bytes);

    State state() const { return m_state; }
    bool isHeadComplete() const { return m_state == State::ReadingBody || m_state == State::Complete; }
    // The client waits for an interim 100 before it sends the body.
    bool expectsContinue() const { return m_expectsContinue; }
    // 400, 413, 431, 501 or 505 once the state is Failed.
    int failureStatus() const { return m_failureStatus; }
    QByteArray failureReason() const { return m_failureReason; }
    // Complete once the state is Complete; holds the head as soon as it has been read.
    const HttpRequest& request() const { return m_request; }

private:
    State fail(int status, QByteArray reason);
    State readHead();
    State parseHead(QByteArrayView head);
    State parseRequestLine(QByteArrayView line);
    State parseHeaderLine(QByteArrayView line);
    State checkFraming();
    State readBody(QByteArrayView bytes);

    HttpLimits m_limits;
    State m_state = State::ReadingHead;
    QByteArray m_buffer;
    qsizetype m_scanFrom = 0;
    HttpRequest m_request;
    qint64 m_contentLength = 0;
    bool m_expectsContinue = false;
    int m_failureStatus = 0;
    QByteArray m_failureReason;
};

} // namespace noravi::http
