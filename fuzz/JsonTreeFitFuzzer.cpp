// Any bytes as the JSON the tree reader refused. The mended text must be valid wherever the input was, and
// the tree reader must then take it at the depth it was cut to; a zero byte (which valid JSON never holds)
// is left out of the comparison, since the checking reader stops at one. A small depth, so that short
// inputs reach the cutting.

#include "store/JsonTreeFit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string_view>

namespace {

constexpr int depth = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> fitted = noravi::fitJsonForTreeReader(input, depth);
    if (!fitted || input.find('\0') != std::string_view::npos)
        return 0;
    const bool inputValid = nlohmann::json::accept(input.begin(), input.end());
    const bool fittedValid = nlohmann::json::accept(fitted->begin(), fitted->end());
    if (inputValid && !fittedValid)
        std::abort();
    simdjson::dom::parser parser;
    if (parser.allocate(fitted->size(), depth + 1) != simdjson::SUCCESS)
        return 0;
    simdjson::dom::element root;
    const simdjson::error_code error = parser.parse(*fitted).get(root);
    // Numbers past the fast reader's range are stood in by its caller, not mended here.
    if (fittedValid && error != simdjson::SUCCESS && error != simdjson::NUMBER_ERROR)
        std::abort();
    return 0;
}
