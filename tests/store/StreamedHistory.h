#pragma once

// A stored history handed to the streaming decoder as the store reads it, a fixed number of bytes at a
// time; shared by the decoder's tests and the history fuzz target.

#include "store/HistoryStreamDecoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace noravi::testing {

inline std::optional<std::vector<Conversation>> decodeInPieces(std::string_view text, std::size_t piece) {
    HistoryStreamDecoder decoder;
    decoder.begin(text.size());
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::size_t n = std::min(piece, text.size() - at);
        std::memcpy(decoder.room(n), text.data() + at, n);
        if (!decoder.filled(n))
            break;
    }
    return decoder.finish();
}

} // namespace noravi::testing
