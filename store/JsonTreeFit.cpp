#include "store/JsonTreeFit.h"

#include <nlohmann/json.hpp>

namespace noravi {

namespace {

std::optional<char32_t> hex4(std::string_view json, std::size_t at) {
    if (at + 4 > json.size())
        return std::nullopt;
    char32_t code = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = json[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        code = code * 16 + char32_t(digit);
    }
    return code;
}

bool isHigh(char32_t code) {
    return code >= 0xD800 && code <= 0xDBFF;
}

bool isLow(char32_t code) {
    return code >= 0xDC00 && code <= 0xDFFF;
}

// The index just past the string that opens at `at` (on its quote), or the end of the text.
std::size_t stringEnd(std::string_view json, std::size_t at) {
    for (std::size_t i = at + 1; i < json.size(); ++i) {
        if (json[i] == '\\')
            ++i;
        else if (json[i] == '"')
            return i + 1;
    }
    return json.size();
}

// Lone surrogate escapes replaced, in a copy made only once one is met; also the deepest nesting.
std::optional<std::string> mendSurrogates(std::string_view json, int& deepest) {
    std::optional<std::string> mended;
    std::size_t copied = 0;
    int depth = 0;
    deepest = 0;
    for (std::size_t i = 0; i < json.size();) {
        const char c = json[i];
        if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '"') {
            const std::size_t end = stringEnd(json, i);
            for (std::size_t k = i + 1; k < end; ++k) {
                if (json[k] != '\\')
                    continue;
                if (k + 1 >= end || json[k + 1] != 'u') {
                    ++k;
                    continue;
                }
                const std::optional<char32_t> code = hex4(json, k + 2);
                if (!code) {
                    ++k;
                    continue;
                }
                if (isHigh(*code) && json.substr(k + 6, 2) == "\\u") {
                    if (const std::optional<char32_t> low = hex4(json, k + 8); low && isLow(*low)) {
                        k += 11;
                        continue;
                    }
                }
                if (isHigh(*code) || isLow(*code)) {
                    if (!mended) {
                        mended.emplace();
                        mended->reserve(json.size());
                    }
                    mended->append(json.substr(copied, k - copied));
                    mended->append("\\ufffd");
                    copied = k + 6;
                }
                k += 5;
            }
            i = end;
            continue;
        }
        ++i;
    }
    if (mended)
        mended->append(json.substr(copied));
    return mended;
}

// Every array or object that opens at `maxDepth` replaced by null; the text is known to be valid JSON.
std::string pruneDeep(std::string_view json, int maxDepth) {
    std::string pruned;
    pruned.reserve(json.size());
    std::size_t copied = 0;
    int depth = 0;
    for (std::size_t i = 0; i < json.size();) {
        const char c = json[i];
        if (c == '"') {
            i = stringEnd(json, i);
            continue;
        }
        if ((c == '[' || c == '{') && depth == maxDepth) {
            pruned.append(json.substr(copied, i - copied));
            pruned.append("null");
            int inner = 0;
            while (i < json.size()) {
                const char d = json[i];
                if (d == '"') {
                    i = stringEnd(json, i);
                    continue;
                }
                ++i;
                if (d == '[' || d == '{')
                    ++inner;
                else if ((d == ']' || d == '}') && --inner == 0)
                    break;
            }
            copied = i;
            continue;
        }
        if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || c == '}')
            --depth;
        ++i;
    }
    pruned.append(json.substr(copied));
    return pruned;
}

} // namespace

std::optional<std::string> fitJsonForTreeReader(std::string_view json, int maxDepth) {
    int deepest = 0;
    std::optional<std::string> mended = mendSurrogates(json, deepest);
    if (deepest <= maxDepth)
        return mended;
    const std::string_view text = mended ? std::string_view(*mended) : json;
    // The pruned values are never parsed again, so the whole text is checked here first, by a reader
    // that keeps its own stack instead of recursing and so has no limit of depth. That reader takes a
    // zero byte for the end of the text; valid JSON holds none.
    if (text.find('\0') != std::string_view::npos || !nlohmann::json::accept(text.begin(), text.end()))
        return std::nullopt;
    return pruneDeep(text, maxDepth);
}

} // namespace noravi
