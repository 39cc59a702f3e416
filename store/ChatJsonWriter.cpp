/*
 * Turns chat records into JSON in two ways: toJson builds a tree of nlohmann values, while
 * encodeHistory appends text straight to one string through appendConversation and appendMessage.
 * Both ways must agree on the keys, their order and the escapes, so a field added or renamed in
 * one needs the same change in the other.
 */
#include "store/ChatJsonWriter.h"

namespace noravi {

namespace {

nlohmann::ordered_json optionalText(const std::optional<QString>& value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

// Copies stretches of ordinary bytes in one go and stops only at a quote, a backslash or a control
// byte. The bytes of non-ASCII characters are 0x80 or more and pass unchanged; without the cast to
// unsigned they could compare as negative and be taken for control bytes. For a"b the loop appends
// a and the escaped quote, and the last append after it adds b.
void appendEscaped(std::string& out, const QString& text) {
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    const char* runStart = p;
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(runStart, p);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
        // The next stretch starts behind the escaped byte, which must not be copied as well.
        runStart = p + 1;
    }
    out.append(runStart, end);
    out += '"';
}

void appendOptional(std::string& out, const std::optional<QString>& value) {
    if (value)
        appendEscaped(out, *value);
    else
        out += "null";
}

void appendMessage(std::string& out, const ChatMessage& m) {
    out += "{\"text\":";
    appendEscaped(out, m.text);
    out += m.isUser ? ",\"isUser\":true" : ",\"isUser\":false";
    out += ",\"attachmentName\":";
    appendOptional(out, m.attachmentName);
    out += ",\"attachmentPath\":";
    appendOptional(out, m.attachmentPath);
    out += ",\"attachmentExtension\":";
    appendOptional(out, m.attachmentExtension);
    out += '}';
}

void appendConversation(std::string& out, const Conversation& c) {
    out += "{\"id\":";
    appendEscaped(out, c.id);
    out += ",\"title\":";
    appendEscaped(out, c.title);
    out += ",\"createdAt\":\"";
    // The time goes between the quotes unescaped, so its ISO form must stay free of quotes,
    // backslashes and control characters.
    out += c.createdAt.toLocalIsoString().toStdString();
    out += "\",\"updatedAt\":\"";
    out += c.updatedAt.toLocalIsoString().toStdString();
    out += "\",\"messages\":[";
    for (qsizetype i = 0; i < c.messages.size(); ++i) {
        if (i > 0)
            out += ',';
        appendMessage(out, c.messages[i]);
    }
    out += "]}";
}

} // namespace

nlohmann::ordered_json toJson(const ChatMessage& m) {
    // ordered_json keeps keys in the order of insertion, so the order of these assignments is the
    // order in the output.
    nlohmann::ordered_json o;
    o["text"] = m.text.toStdString();
    o["isUser"] = m.isUser;
    o["attachmentName"] = optionalText(m.attachmentName);
    o["attachmentPath"] = optionalText(m.attachmentPath);
    o["attachmentExtension"] = optionalText(m.attachmentExtension);
    return o;
}

nlohmann::ordered_json toJson(const Conversation& c) {
    nlohmann::ordered_json o;
    o["id"] = c.id.toStdString();
    o["title"] = c.title.toStdString();
    o["createdAt"] = c.createdAt.toLocalIsoString().toStdString();
    o["updatedAt"] = c.updatedAt.toLocalIsoString().toStdString();
    auto messages = nlohmann::ordered_json::array();
    for (const ChatMessage& m : c.messages)
        messages.push_back(toJson(m));
    o["messages"] = std::move(messages);
    return o;
}

std::string encodeHistory(std::span<const Conversation> conversations) {
    std::string out;
    // An estimate to spare the string repeated growth; a low one costs a reallocation, not
    // correctness. It starts with the two outer brackets and allows for the keys of each record.
    // Text is counted in UTF-16 units plus a tenth: a message of 1000 units adds 110 + 1100 = 1210
    // bytes.
    std::size_t estimate = 2;
    for (const Conversation& c : conversations) {
        estimate += 160;
        for (const ChatMessage& m : c.messages)
            estimate += 110 + std::size_t(m.text.size()) * 11 / 10;
    }
    out.reserve(estimate);
    out += '[';
    for (std::size_t i = 0; i < conversations.size(); ++i) {
        if (i > 0)
            out += ',';
        appendConversation(out, conversations[i]);
    }
    out += ']';
    return out;
}

} // namespace noravi
