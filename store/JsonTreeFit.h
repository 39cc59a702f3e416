#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace noravi {

// Valid JSON that the fast tree reader refuses, made readable: an escaped surrogate without its partner
// becomes the replacement character U+FFFD, and an array or object nested deeper than `maxDepth` becomes
// null (no record field is ever that deep, so only values the records ignore are lost). None when the
// text needs neither, or when it is not valid JSON once its surrogates are mended, so that no broken text
// is ever passed off as readable.
std::optional<std::string> fitJsonForTreeReader(std::string_view json, int maxDepth);

} // namespace noravi
