#include "math/Embellished.h"
#include "math/Layout.h"
#include "math/LayoutHelpers.h"

#include <limits>

namespace noravi::math {
namespace {

// The cut-in between a base glyph's corner and a script glyph's opposite corner (OpenType MATH kerning),
// evaluated at the script's edge and at the base's edge; the smaller cut-in of the two is kept.
float cutIn(const Box& base, const Box& script, KernCorner baseCorner, KernCorner scriptCorner,
            std::initializer_list<float> heights, float scriptShift, const LayoutContext& context) {
    if (!base.glyph || !script.glyph || base.glyphSize <= 0 || script.glyphSize <= 0)
        return 0;
    const auto baseKerns = context.table.kernEntries(*base.glyph, baseCorner);
    const auto scriptKerns = context.table.kernEntries(*script.glyph, scriptCorner);
    if (baseKerns.empty() && scriptKerns.empty())
        return 0;
    const float upem = context.mathFont.unitsPerEm();
    const float baseUnits = upem / base.glyphSize;
    const float scriptUnits = upem / script.glyphSize;
    float best = -std::numeric_limits<float>::infinity();
    for (float height : heights) {
        const float kern = kernAtHeight(baseKerns, height * baseUnits) / baseUnits +
                           kernAtHeight(scriptKerns, (height - scriptShift) * scriptUnits) / scriptUnits;
        best = std::max(best, kern);
    }
    return best;
}

} // namespace

Style superscriptStyle(const Style& style, const LayoutContext& context) {
    return context.scriptStyle(style, false);
}

Style subscriptStyle(const Style& style, const LayoutContext& context) {
    return context.scriptStyle(style, true);
}

// TeX's rule 18 with the OpenType constants (as XeTeX and LuaTeX do): a character base takes its scripts
// at the standard shifts, a box base no closer than its baseline drops; a sub- and superscript pair keeps
// SubSuperscriptGapMin apart, raising the superscript while its bottom is below
// SuperscriptBottomMaxWithSubscript.
Box attachScripts(Box base, std::optional<Box> sub, std::optional<Box> sup, const Style& style,
                  LayoutContext& context) {
    using C = MathConstant;
    const float ex = context.ex(style);
    const bool character = base.isCharacter;
    const float supDrop =
        character ? 0 : base.ascent - context.constant(C::SuperscriptBaselineDropMax, style).value_or(ex / 2);
    const float subDrop =
        character ? 0 : base.descent + context.constant(C::SubscriptBaselineDropMin, style).value_or(ex / 2);
    const float supUp = style.cramped ? context.constant(C::SuperscriptShiftUpCramped, style).value_or(ex)
                                      : context.constant(C::SuperscriptShiftUp, style).value_or(ex);
    const float subDown = context.constant(C::SubscriptShiftDown, style).value_or(ex / 3);
    const float supBottomMin = context.constant(C::SuperscriptBottomMin, style).value_or(ex / 4);
    const float subTopMax = context.constant(C::SubscriptTopMax, style).value_or(ex * 4 / 5);

    float supShift = 0;
    float subShift = 0;
    if (sup)
        supShift = std::max({supDrop, supUp, sup->descent + supBottomMin});
    if (sub && !sup)
        subShift = std::max({subDrop, subDown, sub->ascent - subTopMax});
    if (sub && sup) {
        subShift = std::max(subDrop, subDown);
        const float gapMin =
            context.constant(C::SubSuperscriptGapMin, style).value_or(4 * context.ruleThickness(style));
        const float gap = (supShift - sup->descent) - (sub->ascent - subShift);
        if (gap < gapMin) {
            subShift += gapMin - gap;
            const float bottomMax =
                context.constant(C::SuperscriptBottomMaxWithSubscript, style).value_or(ex * 4 / 5);
            const float lift = bottomMax - (supShift - sup->descent);
            if (lift > 0) {
                supShift += lift;
                subShift -= lift;
            }
        }
    }

    const float space = context.constant(C::SpaceAfterScript, style).value_or(style.fontSize / 5);
    Box box;
    box.ascent = base.ascent;
    box.descent = base.descent;
    float right = base.width;
    if (sup) {
        const float kern = cutIn(base, *sup, KernCorner::TopRight, KernCorner::BottomLeft,
                                 {supShift - sup->descent, base.ascent}, supShift, context);
        const float x = base.width + kern;
        box.ascent = std::max(box.ascent, supShift + sup->ascent);
        right = std::max(right, x + sup->width);
        box.place(std::move(*sup), x, -supShift);
    }
    if (sub) {
        const float kern = cutIn(base, *sub, KernCorner::BottomRight, KernCorner::TopLeft,
                                 {sub->ascent - subShift, -base.descent}, -subShift, context);
        const float x = std::max(0.0f, base.width - base.italicCorrection + kern);
        box.descent = std::max(box.descent, subShift + sub->descent);
        right = std::max(right, x + sub->width);
        box.place(std::move(*sub), x, subShift);
    }
    box.width = right + space;
    box.place(std::move(base), 0, 0);
    return box;
}

Box layoutScripts(const MathmlNode& node, const Style& style, LayoutContext& context,
                  const StretchRequest* stretch) {
    const bool both = node.element == Element::Msubsup;
    requireChildren(node, both ? 3 : 2);
    const bool passStretch = stretch && embellishedCore(node);
    Box base = layoutNode(*node.children[0], style, context, passStretch ? stretch : nullptr);
    std::optional<Box> sub;
    std::optional<Box> sup;
    if (node.element == Element::Msub || both)
        sub = layoutNode(*node.children[1], subscriptStyle(style, context), context);
    if (node.element == Element::Msup)
        sup = layoutNode(*node.children[1], superscriptStyle(style, context), context);
    if (both)
        sup = layoutNode(*node.children[2], superscriptStyle(style, context), context);
    return attachScripts(std::move(base), std::move(sub), std::move(sup), style, context);
}

} // namespace noravi::math
