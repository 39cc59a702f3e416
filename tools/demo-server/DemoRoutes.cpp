/*
 * Maps a parsed HTTP request to the JSON answer of the demo server. The path is matched first and
 * the method second, so an unknown path gives 404 whatever the method, and a known one with the
 * wrong method gives 405. Chat bodies go through parseChatRequest and then chooseReply. Refusals,
 * including those the HTTP layer decides by itself, share one {"error": ...} shape built by
 * errorResponse. No state is kept between requests.
 */
#include "tools/demo-server/DemoRoutes.h"

#include "tools/demo-server/ChatRequest.h"
#include "tools/demo-server/ReplyChooser.h"

#include <nlohmann/json.hpp>

namespace noravi::demo {

namespace {

using Json = nlohmann::ordered_json;

// Json is the ordered variant, so keys leave in the order they were written, "name" before
// "version". dump() throws on text that is not UTF-8; the messages and replies come from
// QString::toStdString, which produces UTF-8.
http::HttpResponse jsonResponse(int status, const Json& body) {
    const std::string text = body.dump();
    return http::HttpResponse::json(status, QByteArray(text.data(), qsizetype(text.size())));
}

http::HttpResponse errorResponse(int status, const QString& message) {
    return jsonResponse(status, Json{{"error", message.toStdString()}});
}

// HTTP requires a 405 to name the methods that the resource does accept, hence the Allow header.
http::HttpResponse methodNotAllowed(const QByteArray& allowed) {
    auto response = errorResponse(405, QString::fromUtf8("Método no admitido en esta ruta."));
    response.headers.append(qMakePair(QByteArray("Allow"), allowed));
    return response;
}

http::HttpResponse answerChat(const http::HttpRequest& request) {
    const auto parsed = parseChatRequest(request.body);
    // Both error and chat point into parsed, so it has to stay alive until the response is built.
    if (const auto* error = std::get_if<ChatRequestError>(&parsed))
        return errorResponse(400, error->message);
    const auto& chat = std::get<ChatRequest>(parsed);
    std::optional<FileInfo> file;
    // Only the size of the decoded data goes on; chooseReply never sees the bytes. A message
    // without a file leaves the optional empty, which selects an answer by topic.
    if (chat.file)
        file = FileInfo{chat.file->name, chat.file->mimeType, chat.file->data.size()};
    return jsonResponse(200, Json{{"reply", chooseReply(chat.message, file).toStdString()}});
}

} // namespace

// Feeds both the answer to GET "/" and the --version option, so the two cannot disagree.
QByteArray demoServerVersion() {
    return NORAVI_DEMO_SERVER_VERSION;
}

http::HttpResponse answerDemoRequest(const http::HttpRequest& request) {
    const QByteArray path = request.path();
    if (path == "/") {
        if (request.method != "GET")
            return methodNotAllowed("GET");
        return jsonResponse(
            200, Json{{"name", "noravi-demo-server"}, {"version", demoServerVersion().toStdString()}});
    }
    if (path == "/chat") {
        if (request.method != "POST")
            return methodNotAllowed("POST");
        return answerChat(request);
    }
    return errorResponse(404, QString::fromUtf8("No existe la ruta solicitada."));
}

http::HttpResponse demoErrorResponse(int status) {
    switch (status) {
    case 413:
        return errorResponse(status, QString::fromUtf8("La solicitud supera el tamaño máximo admitido."));
    case 431:
        return errorResponse(status,
                             QString::fromUtf8("Los encabezados de la solicitud son demasiado grandes."));
    case 501:
        return errorResponse(status,
                             QString::fromUtf8("El servidor no admite esa codificación de transferencia."));
    case 505:
        return errorResponse(status, QString::fromUtf8("El servidor no admite esa versión de HTTP."));
    // Takes 400 and each status without a text of its own. The status is passed through unchanged,
    // so only the wording is generic.
    default:
        return errorResponse(status, QString::fromUtf8("La solicitud HTTP está mal formada."));
    }
}

} // namespace noravi::demo
