#include "exchange/ChatRequestBody.h"

#include <nlohmann/json.hpp>

namespace noravi {

namespace {

QByteArray dump(const nlohmann::ordered_json& object) {
    // Text that is not valid UTF-16 (a lone surrogate) becomes U+FFFD rather than failing the send.
    const std::string text = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

QByteArray chatRequestBody(const QString& message) {
    nlohmann::ordered_json object;
    object["message"] = utf8(message);
    return dump(object);
}

QByteArray chatRequestBodyPrefix(const QString& message, const QString& fileName, const QString& mimeType) {
    nlohmann::ordered_json object;
    object["message"] = utf8(message);
    object["fileName"] = utf8(fileName);
    object["mimeType"] = utf8(mimeType);
    object["fileData"] = "";
    QByteArray text = dump(object);
    // Base64 needs no escaping, so the data goes between the quotes of an empty "fileData".
    text.chop(chatRequestBodySuffix.size());
    return text;
}

QByteArray chatRequestBody(const QString& message, const QString& fileName, const QString& mimeType,
                           const QByteArray& fileBytes) {
    QByteArray body = chatRequestBodyPrefix(message, fileName, mimeType);
    body.append(fileBytes.toBase64());
    body.append(chatRequestBodySuffix);
    return body;
}

} // namespace noravi
