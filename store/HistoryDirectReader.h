#pragma once

#include "store/ChatRecords.h"

#include <optional>
#include <string_view>
#include <vector>

namespace noravi {

// The stored history read straight into records in one pass, in document order, with no document tree
// and no copy of its strings but the records' own. It declines (none) whatever it leaves to the tree
// reader: text that is not JSON, a top level that is not an array, a real, a wide number, an array or an
// object where a text is expected, escaped surrogates, deep nesting. What it accepts, it reads exactly as
// the tree reader does, ignoring nothing it would refuse.
// Past a few megabytes the second half is read on another thread from a point the first half confirms.
std::optional<std::vector<Conversation>> readHistoryDirectly(std::string_view utf8);

// One run of the top-level array's elements, read the same way, for a text that arrives in pieces: from
// the start of the text when `first` (else from the start of an element), to its end when `last` (else to
// exactly where the next element begins, after its separator). Declines as readHistoryDirectly does, and
// also when the run does not end exactly there.
std::optional<std::vector<Conversation>> readHistoryRun(std::string_view run, bool first, bool last);

} // namespace noravi
