#pragma once

#include <QString>

namespace noravi {

// A reply as the student reads it in the conversation view: one line per block, a heading without its
// "#" marks (its text as written), a bullet item after "•", a numbered item after its label, bold and code
// without their markers, and every formula, inline or displayed, as its TeX source without the dollars.
// Spacers (blank lines) are left out.
QString readingText(const QString& reply);

} // namespace noravi
