#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace noravi::math {

enum class MathVariant : std::uint8_t {
    Normal,
    Bold,
    Italic,
    BoldItalic,
    DoubleStruck,
    BoldFraktur,
    Script,
    BoldScript,
    Fraktur,
    SansSerif,
    BoldSansSerif,
    SansSerifItalic,
    SansSerifBoldItalic,
    Monospace,
};

std::optional<MathVariant> parseMathVariant(QStringView text);

// The Mathematical Alphanumeric Symbols character for `c` in `variant` (𝑥 for x in italic, ℝ for R in
// double-struck…), or `c` itself when Unicode has none.
char32_t mapToVariant(char32_t c, MathVariant variant);

bool isBold(MathVariant variant);
bool isItalic(MathVariant variant);

} // namespace noravi::math
