#pragma once

#include <span>

class QString;

namespace noravi::math {

// A TeX macro every TeX → MathML converter applies before it parses, so that the MathML says what TeX
// means where a converter's own MathML would not (KaTeX writes no display style for a \dfrac nested in a
// display fraction: MathML Core would then draw it at script size).
struct TexMacro {
    const char* name;      // with its backslash
    const char* expansion; // TeX, #1… for the arguments
};

std::span<const TexMacro> prepassMacros();

// The source rewritten where a converter's MathML loses what TeX draws: an array keeps TeX's outer
// \arraycolsep as {\kern0.5em\begin{array}…\end{array}\kern0.5em}, which the normaliser folds into the
// table; a "\\[len]" row ends in a strut as deep as TeX makes the row.
QString prepareTex(const QString& tex);

} // namespace noravi::math
