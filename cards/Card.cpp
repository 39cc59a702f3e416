/*
 * Converts cards to the stored JSON text and back. encodeCards writes each card's fields as
 * strings plus a list of tags, and decodeCards reads the same keys through textOf and timeOf,
 * which replace missing or mistyped values instead of rejecting the card. A key renamed on one
 * side must be renamed on the other, or its data is silently read as missing.
 */
#include "cards/Card.h"

#include <nlohmann/json.hpp>

namespace noravi {

namespace {

using Json = nlohmann::ordered_json;

// A missing key and a value of another type, such as null or a number, both give an empty string;
// get would throw on the latter.
QString textOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

Timestamp timeOf(const Json& object, const char* key, Timestamp fallback) {
    if (const auto parsed = Timestamp::parse(textOf(object, key)))
        return *parsed;
    return fallback;
}

} // namespace

std::string encodeCards(const std::vector<Card>& cards) {
    Json list = Json::array();
    for (const Card& card : cards) {
        Json tags = Json::array();
        for (const QString& tag : card.tags)
            tags.push_back(tag.toStdString());
        Json o;
        o["id"] = card.id.toStdString();
        o["front"] = card.front.toStdString();
        o["back"] = card.back.toStdString();
        o["tags"] = std::move(tags);
        o["conversationId"] = card.conversationId.toStdString();
        o["createdAt"] = card.createdAt.toLocalIsoString().toStdString();
        o["updatedAt"] = card.updatedAt.toLocalIsoString().toStdString();
        list.push_back(std::move(o));
    }
    // Texts that are not valid UTF-16 (a lone surrogate) are written with a replacement character rather
    // than failing the whole save.
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::vector<Card>> decodeCards(const std::string& stored) {
    // With exceptions turned off, malformed JSON comes back as a discarded value.
    const Json parsed = Json::parse(stored, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return std::nullopt;
    // Read once, so that all cards without a usable creation time share the same one.
    const Timestamp now = Timestamp::now();
    std::vector<Card> cards;
    for (const Json& element : parsed) {
        if (!element.is_object())
            continue;
        Card card;
        card.id = textOf(element, "id");
        if (card.id.isEmpty())
            continue;
        card.front = textOf(element, "front");
        card.back = textOf(element, "back");
        if (const auto tags = element.find("tags"); tags != element.end() && tags->is_array()) {
            for (const Json& tag : *tags)
                if (tag.is_string() && !tag.get<std::string>().empty())
                    card.tags.append(QString::fromStdString(tag.get<std::string>()));
        }
        card.conversationId = textOf(element, "conversationId");
        card.createdAt = timeOf(element, "createdAt", now);
        // An unreadable update time falls back to the card's own creation time.
        card.updatedAt = timeOf(element, "updatedAt", card.createdAt);
        cards.push_back(std::move(card));
    }
    return cards;
}

} // namespace noravi
