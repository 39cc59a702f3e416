#pragma once

#include "math/FontFace.h"
#include "math/MathTable.h"

#include <cstdint>
#include <vector>

namespace noravi::math {

// A glyph grown along one axis: a larger variant, or an assembly of parts (MathML Core, "Stretchy
// operators"). Font units; for a vertical stretch each part's baseline sits `offset` above the
// stretched glyph's baseline, for a horizontal one `offset` right of its origin.
struct StretchedGlyph {
    struct Part {
        std::uint32_t glyph;
        float offset;
    };
    std::vector<Part> parts;
    bool isAssembly = false;
    GlyphInk ink;      // of all parts together
    float advance = 0; // horizontal advance of the result
    float italicCorrection = 0;
};

// Parts repeated beyond this are not drawn: an assembly taller than any screen.
constexpr int maxAssemblyGlyphs = 1024;

// The first variant whose ink covers `target` along the axis; else an assembly of that size; else the
// largest variant. `allowAssembly` false keeps to the variants (display-size large operators).
StretchedGlyph stretchGlyph(const FontFace& font, const MathTable& table, std::uint32_t glyph, bool vertical,
                            float target, bool allowAssembly = true);

// The vertical assembly of `target`'s size, whatever variants the font has; nullopt without one.
std::optional<StretchedGlyph> assembleTo(const FontFace& font, const MathTable& table, std::uint32_t glyph,
                                         float target);

// The vertical variant whose ink comes nearest `target`: TeX's delimiters that never stack (/ ⟨ ⟩) come in
// the fixed sizes of \big … \Bigg, which a font's variants need not fall on (Latin Modern's slashes grow
// by other steps).
StretchedGlyph nearestVariant(const FontFace& font, const MathTable& table, std::uint32_t glyph,
                              float target);

} // namespace noravi::math
