#pragma once

#include "math/Box.h"

#include <QString>
#include <optional>

namespace noravi::math {

class LayoutContext;
struct Style;

// TeX's \vdots and \ddots are three periods set by its macros; Latin Modern Math's ⋮ and ⋱ hold their dots
// closer and lower, so a matrix's dotted rows and columns would not line up with its entries as KaTeX's
// do. Nullopt for any other text.
std::optional<Box> texDotPattern(const QString& text, const Style& style, LayoutContext& context);

} // namespace noravi::math
