#pragma once

#include "math/Box.h"
#include "math/GlyphStretcher.h"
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
// Whether an element of fixed arity (fractions, roots, scripts, under/over) has the children it needs;
// MathML Core lays out one that has not as a row.
bool hasItsChildren(const MathmlNode& node);
// A box holding another with the same metrics, so a parent can add items of its own around it.
Box wrap(Box inner, const MathmlNode* node);
// A filled rectangle; `top` is y of its upper edge (y down).
void addRule(Box& box, float x, float top, float width, float height, const Style& style);
// Adds shaped text with its origin at (x, y); returns its advance in pixels.
float appendShaped(Box& box, const ShapedText& text, float x, float y, const Style& style);
// Draws a stretched glyph with its baseline origin at `origin`; the parts of an assembly become one filled
// outline, so that their overlaps do not show as darker seams.
// Each counts against the formula's budget of stretched constructs.
void addStretched(Box& box, const StretchedGlyph& glyph, bool vertical, QPointF origin, const Style& style,
                  LayoutContext& context);
// Adds one glyph of the math font.
void addGlyph(Box& box, std::uint32_t glyph, QPointF position, const Style& style);

} // namespace noravi::math
