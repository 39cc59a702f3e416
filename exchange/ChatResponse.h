#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace noravi {

// What the body of a chat response says, given its status.
struct ChatResponse {
    enum class Kind {
        Reply,       // status 200–299: text is the reply, "" when the body names none
        ServerError, // any other status: text is the detail for the student
        Unreadable,  // not UTF-8: text says so
    };
    Kind kind = Kind::Unreadable;
    QString text;
};

// The longest error detail shown as it came, in UTF-16 code units. A reply is kept whatever its length
// (the reveal paces itself by it); a longer detail is replaced by a line that says how long it was.
constexpr qsizetype maxErrorDetailUnits = 100'000;

ChatResponse readChatResponse(int status, const QByteArray& body);

// The text form of the first of the keys whose value is present and not null, when the text is a JSON
// object; none otherwise. The text must be valid UTF-8.
std::optional<QString> firstJsonObjectText(const QByteArray& utf8,
                                           std::initializer_list<std::string_view> keys);

// Strict: overlong forms, surrogates and code points past U+10FFFF are refused.
bool isValidUtf8(const QByteArray& bytes);

} // namespace noravi
