#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace noravi {

// UTF-8 to UTF-16 in one pass that also checks it, as strictly as the JSON reader does: none for overlong
// forms, encoded surrogates, code points past U+10FFFF, stray continuation bytes and cut sequences. Like
// QString::fromUtf8, it drops a byte order mark at the start.
std::optional<QString> stringFromStrictUtf8(std::string_view utf8);

} // namespace noravi
