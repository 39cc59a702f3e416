#pragma once

#include <QStringView>

namespace noravi::math::tex {

// amsmath's \dots family as KaTeX's macros define it: whether `name` is one of them.
bool isDotsMacro(QStringView name);

// The expansion of the dots macro `name` before the token `next` (for \dots, as KaTeX sees it after
// expanding it once).
QStringView dotsExpansion(QStringView name, QStringView next);

} // namespace noravi::math::tex
