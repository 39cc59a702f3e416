/*
 * Builds a fraction as a single box. Both parts are laid out first because the shifts depend on
 * their ascent and descent; the rule's thickness then selects how the shifts are found, either by
 * clearance from the rule or by the gap between the two parts. Shifts count from the baseline, up
 * for the numerator and down for the denominator, and give the box its extents.
 */
#include "math/Layout.h"
#include "math/LayoutHelpers.h"

namespace noravi::math {

// MathML Core's fraction: numerator and denominator shifted by the MATH constants, kept clear of the rule
// by the gap minimums; without a rule, the stack constants. TeX's \nulldelimiterspace (0.12 em) pads a
// ruled fraction on both sides, as KaTeX does.
Box layoutFraction(const MathmlNode& node, const Style& style, LayoutContext& context) {
    // In display style the parts keep the full font size and lose only displayStyle, so a fraction
    // nested in them gets script-size parts.
    Style numeratorStyle = style.displayStyle ? style : context.scriptStyle(style, false);
    numeratorStyle.displayStyle = false;
    Style denominatorStyle = numeratorStyle;
    denominatorStyle.cramped = true;
    // The children are indexed without a check, so the node must have two, which hasItsChildren
    // tests.
    Box numerator = layoutNode(*node.children[0], numeratorStyle, context);
    Box denominator = layoutNode(*node.children[1], denominatorStyle, context);

    const float defaultThickness = context.ruleThickness(style);
    float thickness = defaultThickness;
    if (const QString* value = node.attribute(Attribute::LineThickness))
        thickness =
            parseLineThickness(*value, context.basis(style), defaultThickness).value_or(defaultThickness);
    // A negative thickness becomes 0 and so takes the branch without a rule.
    thickness = std::clamp(thickness, 0.0f, style.fontSize * 10);

    const bool display = style.displayStyle;
    const float axis = context.axisHeight(style);
    float numeratorShift = 0;
    float denominatorShift = 0;
    if (thickness > 0) {
        using C = MathConstant;
        numeratorShift =
            context
                .constant(display ? C::FractionNumeratorDisplayStyleShiftUp : C::FractionNumeratorShiftUp,
                          style)
                .value_or(0);
        denominatorShift = context
                               .constant(display ? C::FractionDenominatorDisplayStyleShiftDown
                                                 : C::FractionDenominatorShiftDown,
                                         style)
                               .value_or(0);
        const float numeratorGap =
            context.constant(display ? C::FractionNumDisplayStyleGapMin : C::FractionNumeratorGapMin, style)
                .value_or(display ? 3 * defaultThickness : defaultThickness);
        const float denominatorGap =
            context
                .constant(display ? C::FractionDenomDisplayStyleGapMin : C::FractionDenominatorGapMin, style)
                .value_or(display ? 3 * defaultThickness : defaultThickness);
        // The rule's upper edge is half its thickness above the axis. With axis 2.5, thickness
        // 0.4, gap 0.4 and descent 2, the shift is at least 2.5 + 0.2 + 0.4 + 2 = 5.1.
        numeratorShift = std::max(numeratorShift, axis + thickness / 2 + numeratorGap + numerator.descent);
        denominatorShift =
            std::max(denominatorShift, denominatorGap + thickness / 2 - axis + denominator.ascent);
    } else {
        using C = MathConstant;
        numeratorShift =
            context.constant(display ? C::StackTopDisplayStyleShiftUp : C::StackTopShiftUp, style)
                .value_or(0);
        denominatorShift =
            context.constant(display ? C::StackBottomDisplayStyleShiftDown : C::StackBottomShiftDown, style)
                .value_or(0);
        const float gapMin = context.constant(display ? C::StackDisplayStyleGapMin : C::StackGapMin, style)
                                 .value_or(display ? 7 * defaultThickness : 3 * defaultThickness);
        // Shifts of 4 and 3 with descent 1 and ascent 4 leave a gap of (4 - 1) - (4 - 3) = 2; for
        // a minimum of 3, each shift grows by 0.5. A negative gap means the parts overlap.
        const float gap = (numeratorShift - numerator.descent) - (denominator.ascent - denominatorShift);
        if (gap < gapMin) {
            numeratorShift += (gapMin - gap) / 2;
            denominatorShift += (gapMin - gap) / 2;
        }
    }

    const float padding = thickness > 0 ? 0.12f * style.fontSize : 0;
    const float inner = std::max(numerator.width, denominator.width);
    Box box;
    box.width = inner + 2 * padding;
    box.ascent = numeratorShift + numerator.ascent;
    box.descent = denominatorShift + denominator.descent;
    if (thickness > 0)
        addRule(box, padding, -axis - thickness / 2, inner, thickness, style);
    const float numeratorX = padding + (inner - numerator.width) / 2;
    const float denominatorX = padding + (inner - denominator.width) / 2;
    // The parts are given away here, so their metrics have to be read before this point.
    box.place(std::move(numerator), numeratorX, -numeratorShift);
    box.place(std::move(denominator), denominatorX, denominatorShift);
    return box;
}

} // namespace noravi::math
