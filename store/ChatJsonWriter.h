#pragma once

#include "store/ChatRecords.h"

#include <nlohmann/json.hpp>
#include <span>
#include <string>

namespace noravi {

// The stored JSON form of the records; keys in their fixed order, every key always written.
nlohmann::ordered_json toJson(const ChatMessage& message);
nlohmann::ordered_json toJson(const Conversation& conversation);

// The whole history as compact JSON text (UTF-8, non-ASCII as itself). Byte for byte the same as dumping
// an array of toJson objects, written directly because the history can be tens of megabytes.
std::string encodeHistory(std::span<const Conversation> conversations);

} // namespace noravi
