#pragma once

#include "math/Box.h"
#include "math/LayoutContext.h"
#include "math/MathmlNode.h"
#include "math/Style.h"
#include "math/TextShaper.h"

namespace noravi::math {

// TeX's math unit: 1/18 of the font size.
inline float mu(const Style& style) {
    return style.fontSize / 18;
}

// The style an element's own attributes give it (mathcolor, mathsize, displaystyle, scriptlevel, \pmb).
Style applyStyleAttributes(const MathmlNode& node, Style style, const LayoutContext& context);
// Throws a LayoutError unless the element has exactly `count` children.
void requireChildren(const MathmlNode& node, std::size_t count);
// A box holding another with the same metrics, so a parent can add items of its own around it.
Box wrap(Box inner, const MathmlNode* node);
// A filled rectangle; `top` is y of its upper edge (y down).
void addRule(Box& box, float x, float top, float width, float height, const Style& style);
// Adds shaped text with its origin at (x, y); returns its advance in pixels.
float appendShaped(Box& box, const ShapedText& text, float x, float y, const Style& style);
// Adds one glyph of the math font.
void addGlyph(Box& box, std::uint32_t glyph, QPointF position, const Style& style);

} // namespace noravi::math
