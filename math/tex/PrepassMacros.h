#pragma once

#include <span>

namespace noravi::math::tex {

// A TeX macro every TeX → MathML converter applies before it parses, so that the MathML says what TeX
// means where a converter's own MathML would not (KaTeX writes no display style for a \dfrac nested in a
// display fraction: MathML Core would then draw it at script size). KaTeX is given them as macros; the
// native parser expands them as KaTeX does.
struct TexMacro {
    const char16_t* name;      // with its backslash
    const char16_t* expansion; // TeX, #1… for the arguments
};

std::span<const TexMacro> prepassMacros();

} // namespace noravi::math::tex
