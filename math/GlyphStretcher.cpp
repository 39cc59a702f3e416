/*
 * Finds a form of a glyph that reaches a wanted size along one axis, using the font's ready-made
 * variants or an assembly of overlapping parts. Sizes are compared with the font's ink extents, so
 * targets are in font units. stretchGlyph() tries variants, then the glyph itself, then an
 * assembly, and settles for the last variant; the other two entry points use just one of these
 * ways. Nothing is kept between calls here.
 */
#include "math/GlyphStretcher.h"

#include <cmath>
#include <limits>

namespace noravi::math {
namespace {

float inkSize(const GlyphInk& ink, bool vertical) {
    // `bottom` is positive downwards, so the height is a sum: 750 above and 250 below make 1000.
    return vertical ? ink.top + ink.bottom : ink.right - ink.left;
}

StretchedGlyph single(const FontFace& font, const MathTable& table, std::uint32_t glyph) {
    StretchedGlyph result;
    result.parts.push_back({glyph, 0});
    result.ink = font.ink(glyph);
    result.advance = font.advance(glyph);
    result.italicCorrection = table.italicCorrection(glyph).value_or(0);
    return result;
}

void unite(GlyphInk& total, const GlyphInk& part, bool first) {
    // The total starts as all zeros; joining the first part to that would stretch the ink to the
    // origin.
    if (first) {
        total = part;
        return;
    }
    total.left = std::min(total.left, part.left);
    total.right = std::max(total.right, part.right);
    total.top = std::max(total.top, part.top);
    total.bottom = std::max(total.bottom, part.bottom);
}

// MathML Core's assembly: the fewest extender repetitions whose size reaches the target with the minimal
// connector overlap, then the overlap that makes it exact (within the connectors' limits).
std::optional<StretchedGlyph> assemble(const FontFace& font, const MathTable& table, std::uint32_t glyph,
                                       bool vertical, float target) {
    const auto assembly = table.assembly(glyph, vertical);
    if (!assembly || assembly->parts.empty())
        return std::nullopt;
    const auto& parts = assembly->parts;
    const float minOverlap = table.minConnectorOverlap(vertical).value_or(0);
    float maxOverlap = std::numeric_limits<float>::max();
    float fixedSum = 0;
    float extenderSum = 0;
    int fixedCount = 0;
    int extenderCount = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const GlyphPart& part = parts[i];
        if (part.isExtender) {
            ++extenderCount;
            extenderSum += part.fullAdvance;
        } else {
            ++fixedCount;
            fixedSum += part.fullAdvance;
        }
        // The outer ends of the first and last parts join nothing, so their connectors set no
        // limit unless the part is an extender, which may be repeated next to itself. One overlap
        // serves all joints, so the shortest connector decides.
        if (part.isExtender || i > 0)
            maxOverlap = std::min(maxOverlap, part.startConnector);
        if (part.isExtender || i + 1 < parts.size())
            maxOverlap = std::min(maxOverlap, part.endConnector);
    }
    // What one more round of extenders adds, less the overlap at each new joint. If that is not
    // positive, repeating could never reach the target, and the division below would fail.
    const float extenderNet = extenderSum - minOverlap * extenderCount;
    if (extenderCount == 0 || maxOverlap < minOverlap || extenderNet <= 0)
        return std::nullopt;

    // With two fixed parts of 500, one extender of 400, a minimal overlap of 100 and a target of
    // 2000, this is (2000 - 1000 + 100) / 300 = 3.67, so 4 repeats.
    const float needed = (target - fixedSum + minOverlap * (fixedCount - 1)) / extenderNet;
    // Capped before the conversion, since a float too large for an int has no defined result.
    int repeats = needed > 0 ? static_cast<int>(std::min(std::ceil(needed), 1e6f)) : 0;
    // The limit on glyphs can leave a very large target unreached.
    repeats = std::min(repeats, (maxAssemblyGlyphs - fixedCount) / extenderCount);
    const int count = fixedCount + repeats * extenderCount;
    float overlap = maxOverlap;
    if (count > 1) {
        // Spreads the surplus evenly over the joints: in the example above, (1000 + 1600 - 2000) /
        // 5 = 120. The connectors' limits win over the exact fit, so the result may still be
        // longer or shorter than the target.
        const float exact = (fixedSum + repeats * extenderSum - target) / (count - 1);
        overlap = std::max(minOverlap, std::min(overlap, exact));
    } else {
        overlap = 0;
    }

    StretchedGlyph result;
    result.isAssembly = true;
    result.italicCorrection = assembly->italicCorrection;
    float position = 0;
    float width = 0;
    bool first = true;
    for (const GlyphPart& part : parts) {
        const int times = part.isExtender ? repeats : 1;
        for (int t = 0; t < times; ++t) {
            if (!first)
                position -= overlap;
            result.parts.push_back({part.glyph, position});
            GlyphInk ink = font.ink(part.glyph);
            // Vertical parts are stacked upwards from the first. Raising a part by 380 turns a top
            // of 400 and a bottom of 0 into 780 and -380.
            if (vertical) {
                ink.top += position;
                ink.bottom -= position;
            } else {
                ink.left += position;
                ink.right += position;
            }
            unite(result.ink, ink, first);
            width = std::max(width, font.advance(part.glyph));
            position += part.fullAdvance;
            first = false;
        }
    }
    // A column is as wide as its widest part; a row ends where its last part does.
    result.advance = vertical ? width : position;
    return result;
}

} // namespace

StretchedGlyph stretchGlyph(const FontFace& font, const MathTable& table, std::uint32_t glyph, bool vertical,
                            float target, bool allowAssembly) {
    std::uint32_t largest = glyph;
    // The first variant that is large enough wins, so this counts on the table listing them from
    // small to large.
    for (const GlyphVariant& variant : table.variants(glyph, vertical)) {
        largest = variant.glyph;
        if (inkSize(font.ink(variant.glyph), vertical) >= target)
            return single(font, table, variant.glyph);
    }
    if (inkSize(font.ink(glyph), vertical) >= target)
        return single(font, table, glyph);
    if (allowAssembly) {
        if (auto assembled = assemble(font, table, glyph, vertical, target))
            return *assembled;
    }
    // Nothing reached the target: the last variant listed is used, or the glyph itself if it has
    // none.
    return single(font, table, largest);
}

std::optional<StretchedGlyph> assembleTo(const FontFace& font, const MathTable& table, std::uint32_t glyph,
                                         float target) {
    // Vertical only. The result is empty if the font has no usable assembly, and the caller must
    // handle that.
    return assemble(font, table, glyph, true, target);
}

StretchedGlyph nearestVariant(const FontFace& font, const MathTable& table, std::uint32_t glyph,
                              float target) {
    std::uint32_t best = glyph;
    float bestDistance = std::abs(inkSize(font.ink(glyph), true) - target);
    for (const GlyphVariant& variant : table.variants(glyph, true)) {
        const float distance = std::abs(inkSize(font.ink(variant.glyph), true) - target);
        // A tie keeps the earlier candidate, starting with the glyph itself: for a target of 1200,
        // a size of 1000 stays ahead of 1400.
        if (distance < bestDistance) {
            best = variant.glyph;
            bestDistance = distance;
        }
    }
    return single(font, table, best);
}

} // namespace noravi::math
