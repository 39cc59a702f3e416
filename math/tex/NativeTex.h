#pragma once

#include "math/tex/MathmlTree.h"

#include <QString>
#include <optional>

namespace noravi::math::tex {

// The native TeX → MathML conversion: KaTeX's MathML, character for character, for the commands it
// covers. `Declined` means it does not cover the input (or is not sure to match): ask KaTeX.
struct NativeConversion {
    enum class Status { Converted, ParseError, Declined };
    Status status = Status::Declined;
    // MathML as TexToMathml returns KaTeX's, or KaTeX's parse error message without its prefix; for a
    // declined formula, the message to show in its place.
    QString text;
    // Converted with NativeOutput::Tree: the row inside <math>, unwritten; `text` stays empty.
    std::optional<MathmlNode> row = std::nullopt;
    // Declined for one of mhchem's own failures, which are not parse errors.
    bool buildFailure = false;
};

// Markup for comparing with KaTeX; a tree for layout, which then need not write and re-read it.
enum class NativeOutput { Markup, Tree };

NativeConversion convertNatively(const QString& tex, NativeOutput output = NativeOutput::Markup);

} // namespace noravi::math::tex
