#pragma once

#include "math/tex/MathmlTree.h"

#include <QString>
#include <optional>

namespace noravi::math {

// The outcome of one conversion: MathML on success, otherwise KaTeX's description of the problem without
// its "KaTeX parse error: " prefix. `buildFailure` tells a formula that parsed but that KaTeX could not turn
// into MathML (its own error, not a ParseError) from one that did not parse.
struct TexConversion {
    bool ok = false;
    QString text;
    bool buildFailure = false;
    // Converted by the native parser for layout (Output::Tree): the row inside <math>, and no text.
    std::optional<tex::MathmlNode> row = std::nullopt;
};

} // namespace noravi::math
