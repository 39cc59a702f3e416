/*
 * Turns a status and a raw body into a reply, an error detail or an unreadable verdict.
 * readChatResponse checks the encoding first, because the JSON lookup requires valid UTF-8, and
 * then lets the status decide which keys are looked up.
 */
#include "exchange/ChatResponse.h"

#include "store/ChatJsonReader.h"

#include <simdjson.h>

namespace noravi {

bool isValidUtf8(const QByteArray& bytes) {
    return simdjson::validate_utf8(bytes.constData(), std::size_t(bytes.size()));
}

// Keys are tried in the order given, and one whose value has no text form counts as absent:
// {"reply":null,"message":"Hola"} yields "Hola".
std::optional<QString> firstJsonObjectText(const QByteArray& utf8,
                                           std::initializer_list<std::string_view> keys) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    WideJsonNumbers wide;
    simdjson::dom::object object;
    if (parseOutsideJson(parser, std::string_view(utf8.constData(), std::size_t(utf8.size())), false, root,
                         wide) != simdjson::SUCCESS ||
        root.get(object) != simdjson::SUCCESS)
        return std::nullopt;
    for (std::string_view key : keys) {
        simdjson::dom::element value;
        if (object.at_key(key).get(value) != simdjson::SUCCESS)
            continue;
        if (auto text = jsonTextForm(value, wide))
            return text;
    }
    return std::nullopt;
}

ChatResponse readChatResponse(int status, const QByteArray& body) {
    if (!isValidUtf8(body))
        return {ChatResponse::Kind::Unreadable,
                QStringLiteral("La respuesta del servidor no es texto UTF-8 válido.")};
    // A success whose body is not a JSON object, or has none of the keys, is still a Reply, with
    // empty text.
    if (status >= 200 && status <= 299) {
        return {ChatResponse::Kind::Reply,
                firstJsonObjectText(body, {"reply", "response", "message"}).value_or(QString())};
    }
    if (auto error = firstJsonObjectText(body, {"error"})) {
        // A detail of exactly 100,000 units is still shown whole.
        if (error->size() > maxErrorDetailUnits)
            return {
                ChatResponse::Kind::ServerError,
                QStringLiteral("El servidor respondió con un error de %1 caracteres, demasiado largo para "
                               "mostrarlo (código %2).")
                    .arg(error->size())
                    .arg(status)};
        return {ChatResponse::Kind::ServerError, std::move(*error)};
    }
    return {ChatResponse::Kind::ServerError, QStringLiteral("Código del servidor: %1.").arg(status)};
}

} // namespace noravi
