#pragma once

// Records read by two readers, compared field for field; shared by the reader tests and the history
// fuzz target.

#include "store/ChatRecords.h"

#include <vector>

namespace noravi::testing {

// Timestamps that both fell back to the clock (at or after `clockFrom`) count as equal.
inline bool sameRecords(const std::vector<Conversation>& a, const std::vector<Conversation>& b,
                        qint64 clockFrom) {
    const auto sameTime = [clockFrom](Timestamp x, Timestamp y) {
        return x == y || (x.microsSinceEpoch() >= clockFrom && y.microsSinceEpoch() >= clockFrom);
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].title != b[i].title || a[i].messages != b[i].messages ||
            !sameTime(a[i].createdAt, b[i].createdAt) || !sameTime(a[i].updatedAt, b[i].updatedAt))
            return false;
    return true;
}

} // namespace noravi::testing
