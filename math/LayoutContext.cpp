#include "math/LayoutContext.h"

namespace noravi::math {

LayoutContext::LayoutContext(FontCollection& fontCollection, TextShaper& textShaper)
    : fonts(fontCollection), mathFont(fontCollection.math()), table(fontCollection.mathTable()),
      shaper(textShaper) {
}

std::optional<float> LayoutContext::constant(MathConstant constant, const Style& style) const {
    const auto value = table.constant(constant);
    if (!value)
        return std::nullopt;
    return toPx(*value, style);
}

float LayoutContext::axisHeight(const Style& style) const {
    // MathML Core's fallback: half the x-height.
    return constant(MathConstant::AxisHeight, style).value_or(ex(style) / 2);
}

float LayoutContext::ruleThickness(const Style& style) const {
    return constant(MathConstant::FractionRuleThickness, style).value_or(style.fontSize / 20);
}

LengthBasis LayoutContext::basis(const Style& style, float percentOf) const {
    LengthBasis basis;
    basis.em = style.fontSize;
    basis.ex = ex(style);
    basis.percentOf = percentOf;
    return basis;
}

LengthBasis LayoutContext::spaceBasis(const Style& style) const {
    if (style.spaceEm <= 0)
        return basis(style);
    LengthBasis basis;
    basis.em = style.spaceEm;
    basis.ex = toPx(mathFont.xHeight(), style) * style.spaceEm / style.fontSize;
    return basis;
}

float LayoutContext::sizeAtLevel(float levelZeroSize, int level) const {
    if (level <= 0)
        return levelZeroSize;
    const float script = table.constant(MathConstant::ScriptPercentScaleDown).value_or(71) / 100;
    if (level == 1)
        return levelZeroSize * script;
    return levelZeroSize * table.constant(MathConstant::ScriptScriptPercentScaleDown).value_or(50) / 100;
}

Style LayoutContext::withScriptLevel(Style style, int level) const {
    style.scriptLevel = std::clamp(level, 0, 100);
    style.fontSize = sizeAtLevel(style.levelZeroSize, style.scriptLevel);
    return style;
}

Style LayoutContext::scriptStyle(const Style& style, bool cramped) const {
    Style script = withScriptLevel(style, style.scriptLevel + 1);
    script.displayStyle = false;
    script.cramped = style.cramped || cramped;
    return script;
}

OperatorForm LayoutContext::formOf(const MathmlNode* op) const {
    const auto found = m_forms.find(op);
    return found == m_forms.end() ? OperatorForm::Infix : found->second;
}

} // namespace noravi::math
