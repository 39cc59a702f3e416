#include "math/TexPrepass.h"

#include <array>

namespace noravi::math {

std::span<const TexMacro> prepassMacros() {
    // The explicit style switch comes out as <mstyle displaystyle="…" scriptlevel="0"> around the fraction.
    static constexpr std::array<TexMacro, 4> macros{{
        {"\\dfrac", "{\\displaystyle\\frac{#1}{#2}}"},
        {"\\tfrac", "{\\textstyle\\frac{#1}{#2}}"},
        {"\\dbinom", "{\\displaystyle\\binom{#1}{#2}}"},
        {"\\tbinom", "{\\textstyle\\binom{#1}{#2}}"},
    }};
    return macros;
}

} // namespace noravi::math
