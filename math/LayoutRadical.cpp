#include "math/GlyphStretcher.h"
#include "math/Layout.h"
#include "math/LayoutHelpers.h"

#include <QTransform>

namespace noravi::math {
namespace {

// KaTeX draws the larger radical signs (its sizes 1 to 4, nominally 1.2 to 3 em) from pictures 1.08 times
// the nominal height plus a 0.08 em pad, shown at the nominal height plus the pad: each sign stands
// (size + 0.08 em) / 1.08 tall, shorter than the font's variant of that size, its bottom higher.
struct KatexSurdParameters {
    float pictureScale = 1.08f;
    float padEm = 0.08f;
};

void addSurd(Box& box, const StretchedGlyph& surd, std::uint32_t baseGlyph, float ruleTop, const Style& style,
             LayoutContext& context) {
    const float inkTop = context.toPx(surd.ink.top, style);
    if (surd.isAssembly || surd.parts.size() != 1 || surd.parts.front().glyph == baseGlyph) {
        addStretched(box, surd, true, QPointF(0, ruleTop + inkTop), style, context);
        return;
    }
    const KatexSurdParameters katex;
    const float nominal = surd.ink.top + surd.ink.bottom;
    const float pad = katex.padEm * context.mathFont.unitsPerEm();
    const float scale = style.fontSize / context.mathFont.unitsPerEm();
    QTransform transform;
    transform.translate(0, ruleTop);
    transform.scale(scale, scale * (nominal + pad) / (katex.pictureScale * nominal));
    transform.translate(0, surd.ink.top);
    context.budget.spendStretched(1);
    const QPainterPath outline = context.mathFont.outline(surd.parts.front().glyph);
    box.items.push_back({PathItem{transform.map(outline), 0}, style.color});
}

// The radical sign over a base (MathML Core, "Radicals"): a √ stretched to cover the base plus the gap
// and the rule, the rule along its top, extra ascender above.
float radicalRule(const Style& style, const LayoutContext& context) {
    return context.constant(MathConstant::RadicalRuleThickness, style).value_or(context.ruleThickness(style));
}

// In a script, KaTeX takes the script's radical sign only while it covers the base, then the sign of the
// sizes above (script, then the formula's size); taller signs come at the formula's size (1.0, 1.2,
// 1.8 … em of it, and as wide), as its delimiters in scripts do.
Style surdStyle(const Style& style, float target, std::uint32_t surdGlyph, const LayoutContext& context) {
    const GlyphInk ink = context.mathFont.ink(surdGlyph);
    for (int level = style.scriptLevel; level > 0; --level) {
        const Style sized = context.withScriptLevel(style, level);
        if (context.toPx(ink.top + ink.bottom, sized) >= target)
            return sized;
    }
    return context.withScriptLevel(style, 0);
}

Box radicalOver(Box base, const Style& style, LayoutContext& context) {
    using C = MathConstant;
    float rule = radicalRule(style, context);
    float gap = style.displayStyle ? context.constant(C::RadicalDisplayStyleVerticalGap, style)
                                         .value_or(rule + context.ex(style) / 4)
                                   : context.constant(C::RadicalVerticalGap, style).value_or(rule * 5 / 4);
    const float extra = context.constant(C::RadicalExtraAscender, style).value_or(rule);

    Box box;
    float target = base.ascent + base.descent + gap + rule;
    float surdAdvance = 0;
    float surdBottom = base.descent;
    if (const auto surdGlyph = context.mathFont.glyphFor(U'\u221A')) {
        const Style drawn = surdStyle(style, target, *surdGlyph, context);
        // The rule continues the sign's own stroke.
        target += radicalRule(drawn, context) - rule;
        rule = radicalRule(drawn, context);
        const float unitsPerPx = context.mathFont.unitsPerEm() / drawn.fontSize;
        const StretchedGlyph surd =
            stretchGlyph(context.mathFont, context.table, *surdGlyph, true, target * unitsPerPx);
        const float inkTop = context.toPx(surd.ink.top, drawn);
        const float inkBottom = context.toPx(surd.ink.bottom, drawn);
        const float surdHeight = inkTop + inkBottom;
        if (surdHeight > target)
            gap += (surdHeight - target) / 2;
        const float ruleTop = -(base.ascent + gap + rule);
        addSurd(box, surd, *surdGlyph, ruleTop, drawn, context);
        surdAdvance = context.toPx(surd.advance, drawn);
        surdBottom = ruleTop + surdHeight;
    }
    const float ruleTop = -(base.ascent + gap + rule);
    addRule(box, surdAdvance, ruleTop, base.width, rule, style);
    box.width = surdAdvance + base.width;
    box.ascent = -ruleTop + extra;
    box.descent = std::max(base.descent, surdBottom);
    box.place(std::move(base), surdAdvance, 0);
    return box;
}

} // namespace

Box layoutRadical(const MathmlNode& node, const Style& style, LayoutContext& context) {
    Style baseStyle = style;
    baseStyle.cramped = true;
    if (node.element == Element::Msqrt)
        return radicalOver(layoutRow(node.children, baseStyle, context, nullptr, nullptr), style, context);

    Box radical = radicalOver(layoutNode(*node.children[0], baseStyle, context), style, context);
    Style indexStyle = context.withScriptLevel(style, style.scriptLevel + 2);
    indexStyle.displayStyle = false;
    Box index = layoutNode(*node.children[1], indexStyle, context);

    using C = MathConstant;
    const float kernBefore = context.constant(C::RadicalKernBeforeDegree, style).value_or(5 * mu(style));
    const float kernAfter = context.constant(C::RadicalKernAfterDegree, style).value_or(-10 * mu(style));
    const float raise = context.table.constant(C::RadicalDegreeBottomRaisePercent).value_or(60) / 100;
    const float indexBaseline = radical.descent - raise * radical.height();

    float indexX = kernBefore;
    float radicalX = kernBefore + index.width + kernAfter;
    if (radicalX < 0) {
        indexX -= radicalX;
        radicalX = 0;
    }
    Box box;
    box.width = std::max(radicalX + radical.width, indexX + index.width);
    box.ascent = std::max(radical.ascent, index.ascent - indexBaseline);
    box.descent = std::max(radical.descent, index.descent + indexBaseline);
    box.place(std::move(radical), radicalX, 0);
    box.place(std::move(index), indexX, indexBaseline);
    return box;
}

} // namespace noravi::math
