/*
 * Reads JSON whose numbers the parser refuses by swapping them for unused 64-bit integers, and can
 * put the original digits back later. parseOutsideJson tries the plain parse first; on a refusal
 * that mending may cure, standIn rewrites the numbers, fitJsonForTreeReader treats the result, and
 * the text is parsed again. The map filled by standIn belongs to that one text: textOf and
 * restoreIn give right answers only for values that came from it.
 */
#include "store/WideJsonNumbers.h"

#include "store/JsonTreeFit.h"

#include <charconv>
#include <limits>
#include <unordered_set>
#include <vector>

namespace noravi {

namespace {

// Deeper arrays and objects are dropped, with room under the parser's own limit.
constexpr int fitDepth = 1000;
static_assert(fitDepth < int(simdjson::DEFAULT_MAX_DEPTH));

struct NumberToken {
    std::size_t begin;
    std::size_t end;
};

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The number tokens outside strings. Text that is not JSON still yields tokens; the parse that follows
// refuses it.
std::vector<NumberToken> numberTokens(std::string_view json) {
    std::vector<NumberToken> tokens;
    std::size_t i = 0;
    while (i < json.size()) {
        const char c = json[i];
        if (c == '"') {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and digits after it are not taken for a number. An unclosed string can leave
            // i past the end, which the size checks tolerate.
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < json.size() && isNumberChar(json[end]))
                ++end;
            tokens.push_back({i, end});
            i = end;
        } else {
            ++i;
        }
    }
    return tokens;
}

std::optional<std::int64_t> exactInt64(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole token must be consumed: for 1.5 the conversion stops at the point, and the token
    // counts as no integer.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string_view> WideJsonNumbers::textOf(simdjson::dom::element value) const {
    if (m_texts.empty() || !value.is_int64())
        return std::nullopt;
    // The returned view points into the map's string, so it lasts only until this object is
    // changed or destroyed.
    const auto found = m_texts.find(value.get_int64().value_unsafe());
    if (found == m_texts.end())
        return std::nullopt;
    return std::string_view(found->second);
}

std::string WideJsonNumbers::restoreIn(std::string_view compactJson) const {
    if (m_texts.empty())
        return std::string(compactJson);
    std::string restored;
    restored.reserve(compactJson.size());
    std::size_t copied = 0;
    for (const NumberToken& token : numberTokens(compactJson)) {
        const auto value = exactInt64(compactJson.substr(token.begin, token.end - token.begin));
        const auto found = value ? m_texts.find(*value) : m_texts.end();
        // Skipped tokens are not lost: copied stays where it was, so the next append, or the one
        // after the loop, carries them over unchanged.
        if (found == m_texts.end())
            continue;
        restored.append(compactJson.substr(copied, token.begin - copied));
        restored.append(found->second);
        copied = token.end;
    }
    restored.append(compactJson.substr(copied));
    return restored;
}

std::optional<std::string> WideJsonNumbers::standIn(std::string_view json, WideJsonNumbers& numbers) {
    numbers.m_texts.clear();
    const std::vector<NumberToken> tokens = numberTokens(json);
    simdjson::dom::parser single;
    std::vector<bool> wide(tokens.size());
    std::unordered_set<std::int64_t> taken;
    bool anyWide = false;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string_view text = json.substr(tokens[k].begin, tokens[k].end - tokens[k].begin);
        simdjson::dom::element value;
        const auto error = single.parse(text.data(), text.size()).get(value);
        // Each token is parsed alone by the same parser, so its own verdict decides what is
        // replaced.
        wide[k] = error == simdjson::NUMBER_ERROR;
        anyWide = anyWide || wide[k];
        if (!error && value.is_int64())
            taken.insert(value.get_int64().value_unsafe());
    }
    if (!anyWide)
        return std::nullopt;

    std::string replaced;
    replaced.reserve(json.size());
    std::size_t copied = 0;
    std::int64_t next = std::numeric_limits<std::int64_t>::min();
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!wide[k])
            continue;
        while (taken.contains(next))
            ++next;
        // Taking the value at once gives the next wide number a different key, even when both have
        // the same text.
        taken.insert(next);
        numbers.m_texts.emplace(next,
                                std::string(json.substr(tokens[k].begin, tokens[k].end - tokens[k].begin)));
        replaced.append(json.substr(copied, tokens[k].begin - copied));
        replaced.append(std::to_string(next));
        copied = tokens[k].end;
    }
    replaced.append(json.substr(copied));
    return replaced;
}

// A first parse that succeeds returns before numbers is touched, so the caller should pass it in
// empty.
simdjson::error_code parseOutsideJson(simdjson::dom::parser& parser, std::string_view json, bool padded,
                                      simdjson::dom::element& root, WideJsonNumbers& numbers) {
    const auto error = parser.parse(json.data(), json.size(), !padded).get(root);
    if (error != simdjson::NUMBER_ERROR && error != simdjson::STRING_ERROR && error != simdjson::DEPTH_ERROR)
        return error;
    // The parser stops at its first refusal: the text is mended of everything valid it could refuse, wide
    // numbers first (the depth check reads numbers too), then read again. The document keeps copies of
    // its strings, not views of the text.
    const std::optional<std::string> replaced = WideJsonNumbers::standIn(json, numbers);
    std::string_view text = replaced ? std::string_view(*replaced) : json;
    const std::optional<std::string> fitted = fitJsonForTreeReader(text, fitDepth);
    if (fitted)
        text = *fitted;
    // Neither step changed anything, so a second parse would only repeat the first error.
    if (!replaced && !fitted)
        return error;
    // The mended text has no promised room past its end, so the parser is left to make its own
    // padded copy.
    return parser.parse(text.data(), text.size()).get(root);
}

} // namespace noravi
