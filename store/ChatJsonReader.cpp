#include "store/ChatJsonReader.h"

#include <charconv>

namespace noravi {

namespace {

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<QString> textAt(simdjson::dom::object object, std::string_view key) {
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return jsonTextForm(value);
}

Timestamp timestampAt(simdjson::dom::object object, std::string_view key) {
    if (const auto text = textAt(object, key))
        if (const auto parsed = Timestamp::parse(*text))
            return *parsed;
    return Timestamp::now();
}

} // namespace

std::optional<QString> jsonTextForm(simdjson::dom::element value) {
    switch (value.type()) {
    case simdjson::dom::element_type::STRING:
        return fromUtf8(value.get_string().value_unsafe());
    case simdjson::dom::element_type::INT64:
        return QString::number(value.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
        return QString::number(value.get_uint64().value_unsafe());
    case simdjson::dom::element_type::BOOL:
        return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case simdjson::dom::element_type::NULL_VALUE:
        return std::nullopt;
    case simdjson::dom::element_type::DOUBLE: {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double().value_unsafe());
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    case simdjson::dom::element_type::ARRAY:
    case simdjson::dom::element_type::OBJECT:
        return fromUtf8(simdjson::minify(value));
    }
    return std::nullopt;
}

ChatMessage chatMessageFromJson(simdjson::dom::object object) {
    ChatMessage m;
    m.text = textAt(object, "text").value_or(QString());
    simdjson::dom::element isUser;
    m.isUser = object.at_key("isUser").get(isUser) == simdjson::SUCCESS && isUser.is_bool() &&
               isUser.get_bool().value_unsafe();
    m.attachmentName = textAt(object, "attachmentName");
    m.attachmentPath = textAt(object, "attachmentPath");
    m.attachmentExtension = textAt(object, "attachmentExtension");
    return m;
}

Conversation conversationFromJson(simdjson::dom::object object) {
    Conversation c;
    simdjson::dom::array messages;
    if (object.at_key("messages").get(messages) == simdjson::SUCCESS) {
        c.messages.reserve(qsizetype(messages.size()));
        for (simdjson::dom::element element : messages) {
            simdjson::dom::object message;
            if (element.get(message) == simdjson::SUCCESS)
                c.messages.append(chatMessageFromJson(message));
        }
    }
    c.id = textAt(object, "id").value_or(QString());
    c.title = textAt(object, "title").value_or(QStringLiteral("Nueva conversación"));
    // createdAt first: when both fall back to the clock it is never later than updatedAt.
    c.createdAt = timestampAt(object, "createdAt");
    c.updatedAt = timestampAt(object, "updatedAt");
    return c;
}

} // namespace noravi
