#pragma once

#include <QString>

namespace noravi {

// A card's text (reply markup) as the HTML of an Anki field: text is escaped, bold becomes <b>, code
// <code>, line breaks <br>, and formulas take the delimiters Anki's MathJax reads: $…$ becomes \(…\) and
// a displayed $$…$$ (on one line or over several) becomes \[…\]. A display left open runs to the end.
QString ankiFieldHtml(const QString& markup);

// Text with &, <, > and " escaped, and tabs written as character references (a field stays one cell of a
// tab-separated file).
QString escapeAnkiHtml(QStringView text);

} // namespace noravi
