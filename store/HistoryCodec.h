#pragma once

#include "store/ChatRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace noravi {

struct DecodedHistory {
    enum class Status {
        Blank,    // nothing stored, or only white space
        NotJson,  // the text does not parse
        NotArray, // valid JSON whose top level is not an array
        Ok,
    };
    Status status = Status::Blank;
    // Conversations with a non-empty id, latest updatedAt first.
    std::vector<Conversation> conversations;
};

DecodedHistory decodeHistory(std::string_view utf8);
// The same, parsing in place when the string has room for the reader's look-ahead past its end (texts
// from PreferenceStore do), instead of copying tens of megabytes first.
DecodedHistory decodeHistory(const std::string& utf8);

// Latest updatedAt first, keeping the stored order among equals, as every decoding returns them.
void sortLatestFirst(std::vector<Conversation>& conversations);

// The reader decodeHistory falls back on whenever the direct one declines: a whole document tree, so any
// valid JSON is read. Conversations in document order, unsorted; not for blank texts.
DecodedHistory readHistoryThroughTree(std::string_view utf8, bool padded = false);

} // namespace noravi
