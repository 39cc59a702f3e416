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

// TeX's own script parameters (σ13–σ19 of cmsy, as KaTeX uses them) per size: text, script, scriptscript,
// in em of that size. Latin Modern Math's OpenType values set subscripts about 0.1 em lower (one shift for
// sub1 and sub2) and drop them 0.2 em below a boxed base where TeX drops 0.05 em: chemical formulas
// (\ce{H2O}, whose subscripts hang from a phantom) and p_{N_2} would sit lower than in TeX.
struct ScriptShiftParameters {
    float superscriptShiftUpDisplay; // sup1
    float superscriptShiftUp;        // sup2
    float superscriptShiftUpCramped; // sup3
    float subscriptShiftDown;        // sub1, subscript alone
    float subscriptShiftDownWithSup; // sub2
    float superscriptBaselineDrop;   // sup_drop, in em of the base
    float subscriptBaselineDrop;     // sub_drop, in em of the base
};

ScriptShiftParameters scriptShiftParameters(const Style& style, const LayoutContext& context) {
    static constexpr float sup1[] = {0.413f, 0.503f, 0.504f};
    static constexpr float sup2[] = {0.363f, 0.431f, 0.404f};
    static constexpr float sup3[] = {0.289f, 0.286f, 0.294f};
    static constexpr float sub1[] = {0.15f, 0.143f, 0.2f};
    static constexpr float sub2[] = {0.247f, 0.286f, 0.4f};
    static constexpr float supDrop[] = {0.386f, 0.353f, 0.494f};
    static constexpr float subDrop[] = {0.05f, 0.071f, 0.1f};
    const int level = std::clamp(style.scriptLevel, 0, 2);
    const int scriptLevel = std::min(level + 1, 2);
    const float em = style.fontSize;
    // The drops belong to the script's size.
    const float scriptEm = context.scriptStyle(style, false).fontSize;
    return {sup1[level] * em,
            sup2[level] * em,
            sup3[level] * em,
            sub1[level] * em,
            sub2[level] * em,
            supDrop[scriptLevel] * scriptEm,
            subDrop[scriptLevel] * scriptEm};
}

} // namespace

Style superscriptStyle(const Style& style, const LayoutContext& context) {
    return context.scriptStyle(style, false);
}

Style subscriptStyle(const Style& style, const LayoutContext& context) {
    return context.scriptStyle(style, true);
}

// TeX's rule 18: a character base takes its scripts at the standard shifts, a box base no closer than its
// baseline drops; a sub- and superscript pair keeps four rule thicknesses apart, raising the superscript
// while its bottom is below 4/5 ex.
Box attachScripts(Box base, std::optional<Box> sub, std::optional<Box> sup, const Style& style,
                  LayoutContext& context) {
    using C = MathConstant;
    const float ex = context.ex(style);
    const ScriptShiftParameters p = scriptShiftParameters(style, context);
    const bool character = base.isCharacter;
    const float supDrop = character ? 0 : base.ascent - p.superscriptBaselineDrop;
    const float subDrop = character ? 0 : base.descent + p.subscriptBaselineDrop;
    const float supUp = style.cramped        ? p.superscriptShiftUpCramped
                        : style.displayStyle ? p.superscriptShiftUpDisplay
                                             : p.superscriptShiftUp;
    const float supBottomMin = ex / 4;
    const float subTopMax = ex * 4 / 5;

    float supShift = 0;
    float subShift = 0;
    if (sup)
        supShift = std::max({supDrop, supUp, sup->descent + supBottomMin});
    if (sub && !sup)
        subShift = std::max({subDrop, p.subscriptShiftDown, sub->ascent - subTopMax});
    if (sub && sup) {
        subShift = std::max(subDrop, p.subscriptShiftDownWithSup);
        const float gapMin = 4 * context.ruleThickness(style);
        const float gap = (supShift - sup->descent) - (sub->ascent - subShift);
        if (gap < gapMin) {
            subShift += gapMin - gap;
            const float bottomMax = ex * 4 / 5;
            const float lift = bottomMax - (supShift - sup->descent);
            if (lift > 0) {
                supShift += lift;
                subShift -= lift;
            }
        }
    }

    const float space = context.constant(C::SpaceAfterScript, style).value_or(style.fontSize / 5);
    Box box;
    box.children.reserve(3);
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
