#pragma once

#include "store/ChatRecords.h"
#include "store/WideJsonNumbers.h"

#include <simdjson.h>

namespace noravi {

// Records from stored JSON objects. Neither reader rejects an object: every field has a fallback.
// `wide` holds the numbers of the document that were read through stand-ins.
ChatMessage chatMessageFromJson(simdjson::dom::object object, const WideJsonNumbers& wide);
Conversation conversationFromJson(simdjson::dom::object object, const WideJsonNumbers& wide);

// The text form of a value found where a string is expected: strings as they are, integers as their
// digits, booleans as "true"/"false"; reals, arrays and objects as their compact JSON. None for null.
std::optional<QString> jsonTextForm(simdjson::dom::element value, const WideJsonNumbers& wide);

} // namespace noravi
