#pragma once

#include "tools/http/HttpRequest.h"
#include "tools/http/HttpResponse.h"

namespace noravi::demo {

// GET "/" tells the version; POST "/chat" answers a study message. Every refusal is a JSON object
// with a Spanish "error".
http::HttpResponse answerDemoRequest(const http::HttpRequest& request);

// The answer to a request that the HTTP layer refused before it could be read.
http::HttpResponse demoErrorResponse(int status);

QByteArray demoServerVersion();

} // namespace noravi::demo
