#pragma once

#include "math/TexConversion.h"

#include <QString>

namespace noravi::math {

// TeX → MathML through the native parser (math/tex): KaTeX's MathML and KaTeX's error messages, without a
// script engine. Stateless, so any thread may use its own converter.
class TexToMathml {
public:
    static constexpr qsizetype maxTexLength = 50'000;

    // Markup, or for layout the parser's tree, which then need not be written and read back.
    enum class Output { Markup, Tree };
    TexConversion convert(const QString& tex, Output output = Output::Markup);
    // What the native parser is given for `tex`: the source as KaTeX receives it after the pre-pass (whose
    // macros both expand).
    static QString nativeSource(const QString& tex);
};

} // namespace noravi::math
