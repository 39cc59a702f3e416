#pragma once

#include <QString>

namespace noravi::math::tex {

// The native TeX → MathML conversion: KaTeX's MathML, character for character, for the commands it
// covers. `Declined` means it does not cover the input (or is not sure to match): ask KaTeX.
struct NativeConversion {
    enum class Status { Converted, ParseError, Declined };
    Status status = Status::Declined;
    // MathML as TexToMathml returns KaTeX's, or KaTeX's parse error message without its prefix.
    QString text;
};

NativeConversion convertNatively(const QString& tex);

} // namespace noravi::math::tex
