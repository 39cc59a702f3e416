#pragma once

#include <cstdint>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace noravi {

// Numbers of valid JSON that the fast reader cannot hold (integers past 64 bits, reals past the double
// range) are read through stand-ins: each is replaced by an integer that appears nowhere else in the
// text, and the readers give the original number text back wherever they meet a stand-in.
class WideJsonNumbers {
public:
    bool empty() const { return m_texts.empty(); }
    // The original text of a stand-in, or none for any other value.
    std::optional<std::string_view> textOf(simdjson::dom::element value) const;
    // Compact JSON text with every stand-in replaced by the number it stands for.
    std::string restoreIn(std::string_view compactJson) const;

    // The text with stand-ins, or none when it holds no number the fast reader refuses (so a failed parse
    // failed for another reason).
    static std::optional<std::string> standIn(std::string_view json, WideJsonNumbers& numbers);

private:
    std::unordered_map<std::int64_t, std::string> m_texts;
};

// Parses JSON from outside the program: the fast reader alone for ordinary input, with stand-ins for
// wide numbers when it refuses one. `padded` says the text has the reader's look-ahead room past its end.
simdjson::error_code parseOutsideJson(simdjson::dom::parser& parser, std::string_view json, bool padded,
                                      simdjson::dom::element& root, WideJsonNumbers& numbers);

} // namespace noravi
