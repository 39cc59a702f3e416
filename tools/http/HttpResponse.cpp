/*
 * Builds responses and turns them into the bytes sent to the client. serializeResponse() works on
 * a copy of the headers, adds the framing fields the caller left out, and joins the head from
 * serializeHead() with the body. The functions share no state, so they can be called in any order.
 */
#include "tools/http/HttpResponse.h"

namespace noravi::http {

namespace {

// Case is ignored so that a caller's "content-length" counts as set and no second field is added.
bool hasHeader(const HeaderList& headers, QByteArrayView name) {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// The body must already be encoded JSON; it is stored without being checked.
HttpResponse HttpResponse::json(int status, QByteArray body) {
    return {status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
}

HttpResponse HttpResponse::text(int status, QByteArray body) {
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, std::move(body)};
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        // Other codes still need some phrase in the status line: 418 gives "HTTP/1.1 418 Status".
        return "Status";
    }
}

QByteArray serializeHead(int status, const HeaderList& headers) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // Names and values go out unchanged and in list order, so neither may contain a line break.
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    return head;
}

QByteArray serializeResponse(const HttpResponse& response) {
    HeaderList headers = response.headers;
    // The length counts bytes, not characters: the body "Not Found\n" gives 10. A length set by
    // the caller stays even when it differs from the body.
    if (!hasHeader(headers, "Content-Length"))
        headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(response.body.size())));
    if (!hasHeader(headers, "Connection"))
        headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
    return serializeHead(response.status, headers) + response.body;
}

} // namespace noravi::http
