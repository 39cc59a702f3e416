#pragma once

#include <QString>

namespace noravi {

// A reply as the student reads it in the conversation view: one line per block, a heading without its
// "#" marks (its text as written), a bullet item after "•", a numbered item after its label, bold and code
// without their markers, and every formula, inline or displayed, as its TeX source without the dollars.
// A table gives a line per row with its cells between " · ", a code block its code as written, a link its
// text. Spacers (blank lines) and rules are left out.
QString readingText(const QString& reply);

} // namespace noravi
