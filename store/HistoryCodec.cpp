/*
 * Turns the stored history text into conversations, latest first. Blank text is settled at once;
 * other text goes to the direct reader, and when that declines, the tree reader starts again from
 * the beginning and decides the status. Both decodeHistory overloads share this path and differ
 * only in whether the parser may read past the end of the text.
 */
#include "store/HistoryCodec.h"

#include "store/ChatJsonReader.h"
#include "store/HistoryDirectReader.h"

#include <algorithm>

namespace noravi {

namespace {

// Stops at the first byte that is not white space, so a text starting with "[" costs one step; the
// whole text is decoded only when a non-ASCII byte follows nothing but blanks.
bool isBlank(std::string_view text) {
    // White space as QString::trimmed sees it; the stored text is UTF-8, so check the decoded form only
    // when a non-ASCII byte appears.
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80)
            return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().isEmpty();
        if (!(u == ' ' || (u >= '\t' && u <= '\r')))
            return false;
    }
    return true;
}

DecodedHistory decode(std::string_view utf8, bool padded) {
    DecodedHistory result;
    if (isBlank(utf8))
        return result;
    if (std::optional<std::vector<Conversation>> records = readHistoryDirectly(utf8)) {
        result.status = DecodedHistory::Status::Ok;
        result.conversations = std::move(*records);
    } else {
        // Replaces the whole result, status included, so NotJson and NotArray can only come from
        // here.
        result = readHistoryThroughTree(utf8, padded);
    }
    sortLatestFirst(result.conversations);
    return result;
}

} // namespace

void sortLatestFirst(std::vector<Conversation>& conversations) {
    std::stable_sort(conversations.begin(), conversations.end(),
                     [](const Conversation& a, const Conversation& b) { return a.updatedAt > b.updatedAt; });
}

DecodedHistory readHistoryThroughTree(std::string_view utf8, bool padded) {
    DecodedHistory result;
    // Owns the tree that root and the elements point into, so it has to live until the last record
    // is converted.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    WideJsonNumbers wide;
    if (parseOutsideJson(parser, utf8, padded, root, wide) != simdjson::SUCCESS) {
        result.status = DecodedHistory::Status::NotJson;
        return result;
    }
    simdjson::dom::array array;
    if (root.get(array) != simdjson::SUCCESS) {
        result.status = DecodedHistory::Status::NotArray;
        return result;
    }
    result.status = DecodedHistory::Status::Ok;
    result.conversations.reserve(array.size());
    for (simdjson::dom::element element : array) {
        simdjson::dom::object object;
        // An element that is not an object is passed over, and so is a conversation with an empty
        // id; neither makes the decoding fail.
        if (element.get(object) != simdjson::SUCCESS)
            continue;
        Conversation c = conversationFromJson(object, wide);
        if (!c.id.isEmpty())
            result.conversations.push_back(std::move(c));
    }
    return result;
}

DecodedHistory decodeHistory(std::string_view utf8) {
    return decode(utf8, false);
}

DecodedHistory decodeHistory(const std::string& utf8) {
    // The parser looks ahead beyond the last byte, so the spare capacity must cover its padding; a
    // plain view says nothing about the bytes after it and is passed as unpadded.
    return decode(utf8, utf8.capacity() >= utf8.size() + simdjson::SIMDJSON_PADDING);
}

} // namespace noravi
