#pragma once

#include "math/tex/TexLexer.h"

#include <QString>

namespace noravi::math::tex {

// The input is outside what the native parser reproduces exactly. `message` words it for the student in
// KaTeX's way where KaTeX has words for it; `buildFailure` marks mhchem's own failures, which KaTeX passes on
// as they are rather than as parse errors.
struct Decline {
    QString message = {};
    bool buildFailure = false;
};

// A parse error with KaTeX's message, including its "at position N: …" context, without the
// "KaTeX parse error: " prefix.
struct ParseError {
    QString message;
    // Whether the message says where (KaTeX's "at position N: …").
    bool positioned = true;
};

// KaTeX's wording: the message, then where and the source around it with the token underlined.
ParseError parseError(const QString& message, QStringView input, const Token& token);
ParseError parseError(const QString& message);

} // namespace noravi::math::tex
