#pragma once

#include "tools/http/HttpRequest.h"

namespace noravi::http {

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    QByteArray body;

    static HttpResponse json(int status, QByteArray body);
    static HttpResponse text(int status, QByteArray body);
};

QByteArray reasonPhrase(int status);

// Status line and headers, ending with the empty line. Content-Length and Connection are left to the
// caller, so that a test can declare a length that the body will not honour.
QByteArray serializeHead(int status, const HeaderList& headers);

// A complete response that closes the connection: the given headers plus Content-Length and
// "Connection: close" unless the caller set them.
QByteArray serializeResponse(const HttpResponse& response);

} // namespace noravi::http
