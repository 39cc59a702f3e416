/*
 * Builds chat records from parsed JSON objects field by field, putting a default where a value is
 * absent or of no use. conversationFromJson reads its messages through chatMessageFromJson, and
 * both fetch texts with textAt, which finds the key and leaves the conversion to jsonTextForm. The
 * table of wide numbers is handed down all the way because jsonTextForm consults it for integers
 * and for whole arrays and objects.
 */
#include "store/ChatJsonReader.h"

#include <charconv>

namespace noravi {

namespace {

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// None stands for a missing key as well as for an explicit null; callers cannot tell the two
// apart.
std::optional<QString> textAt(simdjson::dom::object object, std::string_view key,
                              const WideJsonNumbers& wide) {
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS)
        return std::nullopt;
    return jsonTextForm(value, wide);
}

// A missing, null or unparsable time becomes the present one. A number reaches the parser as its
// text form.
Timestamp timestampAt(simdjson::dom::object object, std::string_view key, const WideJsonNumbers& wide) {
    if (const auto text = textAt(object, key, wide))
        if (const auto parsed = Timestamp::parse(*text))
            return *parsed;
    return Timestamp::now();
}

} // namespace

std::optional<QString> jsonTextForm(simdjson::dom::element value, const WideJsonNumbers& wide) {
    switch (value.type()) {
    case simdjson::dom::element_type::STRING:
        return fromUtf8(value.get_string().value_unsafe());
    case simdjson::dom::element_type::INT64:
        // The table comes first: the parsed integer is used only when the table has no text for
        // this element.
        if (const auto text = wide.textOf(value))
            return fromUtf8(*text);
        return QString::number(value.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
        return QString::number(value.get_uint64().value_unsafe());
    case simdjson::dom::element_type::BOOL:
        return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case simdjson::dom::element_type::NULL_VALUE:
        return std::nullopt;
    case simdjson::dom::element_type::DOUBLE: {
        // to_chars gives the shortest text that reads back as the same double, at most 24
        // characters, so the buffer suffices and the error code needs no check. It writes no
        // terminator; the length comes from result.ptr.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get_double().value_unsafe());
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    case simdjson::dom::element_type::ARRAY:
    case simdjson::dom::element_type::OBJECT:
        if (!wide.empty())
            return fromUtf8(wide.restoreIn(simdjson::minify(value)));
        return fromUtf8(simdjson::minify(value));
    }
    return std::nullopt;
}

ChatMessage chatMessageFromJson(simdjson::dom::object object, const WideJsonNumbers& wide) {
    ChatMessage m;
    m.text = textAt(object, "text", wide).value_or(QString());
    simdjson::dom::element isUser;
    // Only a JSON true marks a user message: the string "true", the number 1 and a missing key all
    // give false.
    m.isUser = object.at_key("isUser").get(isUser) == simdjson::SUCCESS && isUser.is_bool() &&
               isUser.get_bool().value_unsafe();
    m.attachmentName = textAt(object, "attachmentName", wide);
    m.attachmentPath = textAt(object, "attachmentPath", wide);
    m.attachmentExtension = textAt(object, "attachmentExtension", wide);
    return m;
}

Conversation conversationFromJson(simdjson::dom::object object, const WideJsonNumbers& wide) {
    Conversation c;
    simdjson::dom::array messages;
    if (object.at_key("messages").get(messages) == simdjson::SUCCESS) {
        // An upper guess only, since entries that are not objects are skipped and the list may end
        // up shorter.
        c.messages.reserve(qsizetype(messages.size()));
        for (simdjson::dom::element element : messages) {
            simdjson::dom::object message;
            if (element.get(message) == simdjson::SUCCESS)
                c.messages.append(chatMessageFromJson(message, wide));
        }
    }
    c.id = textAt(object, "id", wide).value_or(QString());
    // The default replaces a missing or null title; an empty string is kept as it is.
    c.title = textAt(object, "title", wide).value_or(QStringLiteral("Nueva conversación"));
    // createdAt first: when both fall back to the clock it is never later than updatedAt.
    c.createdAt = timestampAt(object, "createdAt", wide);
    c.updatedAt = timestampAt(object, "updatedAt", wide);
    return c;
}

} // namespace noravi
