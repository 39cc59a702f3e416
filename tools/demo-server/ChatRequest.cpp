/*
 * Turns the raw body of a chat request into either a ChatRequest or a refusal with a text for the
 * client. The checks run from the outside in: valid JSON, an object, the message, then the three
 * file fields as a group, and the first failure ends the parse. Later steps read values without
 * further checks because the earlier ones have already proved their presence and type.
 */
#include "tools/demo-server/ChatRequest.h"

#include <nlohmann/json.hpp>

namespace noravi::demo {

namespace {

using Json = nlohmann::json;

ChatRequestError refused(const char* text) {
    return {QString::fromUtf8(text)};
}

// The value must already be known to be a string, because get_ref throws on another type. Passing
// the size keeps text after an embedded null character.
QString toQString(const Json& value) {
    const auto& text = value.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::variant<ChatRequest, ChatRequestError> parseChatRequest(QByteArrayView body) {
    // The parser also rejects text that is not valid UTF-8.
    const Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    // With exceptions turned off in the call above, a syntax error shows up only as a discarded
    // value, so this test must come before any other use of json.
    if (json.is_discarded())
        return refused("El cuerpo de la solicitud no es un JSON válido.");
    if (!json.is_object())
        return refused("La solicitud debe ser un objeto JSON.");

    const auto message = json.find("message");
    if (message == json.end() || !message->is_string())
        return refused("Falta el campo \"message\" o no es un texto.");

    ChatRequest request;
    request.message = toQString(*message);

    // A null counts as absent: it carries no file.
    const auto present = [&](const char* key) {
        const auto it = json.find(key);
        return it != json.end() && !it->is_null();
    };
    // Counts the fields so that all or none can be told from a partial set: a name and a type
    // without data give 2 and are refused, while three nulls give 0 and leave a plain message.
    const int fileKeys = int(present("fileName")) + int(present("mimeType")) + int(present("fileData"));
    if (fileKeys == 0)
        return request;
    if (fileKeys != 3)
        return refused("Los campos \"fileName\", \"mimeType\" y \"fileData\" van juntos: falta alguno.");
    if (!json.at("fileName").is_string())
        return refused("El campo \"fileName\" debe ser un texto.");
    if (!json.at("mimeType").is_string())
        return refused("El campo \"mimeType\" debe ser un texto.");
    if (!json.at("fileData").is_string())
        return refused("El campo \"fileData\" debe ser un texto.");

    const auto& text = json.at("fileData").get_ref<const std::string&>();
    const QByteArray encoded(text.data(), qsizetype(text.size()));
    // Without the abort option Qt skips characters outside the alphabet and returns whatever is
    // left, so damaged data would pass as a different file.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return refused("El campo \"fileData\" no está en base64 válido.");

    request.file = AttachedFile{toQString(json.at("fileName")), toQString(json.at("mimeType")), *decoded};
    return request;
}

} // namespace noravi::demo
