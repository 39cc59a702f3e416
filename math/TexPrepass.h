#pragma once

#include "math/tex/PrepassMacros.h"

class QString;

namespace noravi::math {

using tex::prepassMacros;
using tex::TexMacro;

// The source rewritten where a converter's MathML loses what TeX draws: an array keeps TeX's outer
// \arraycolsep as {\kern0.5em\begin{array}…\end{array}\kern0.5em}, which the normaliser folds into the
// table; a "\\[len]" row ends in a strut as deep as TeX makes the row; \cfrac is \dfrac with TeX's strut in
// its numerator.
QString prepareTex(const QString& tex);

} // namespace noravi::math
