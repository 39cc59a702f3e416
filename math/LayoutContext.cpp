/*
 * Resolves font constants, length units and script sizes to pixels for a given style. Constants
 * come from the font's math table, with a fallback where the table has none. Script sizes follow
 * KaTeX's size table when the surrounding size is one of its steps other than the normal one, and
 * the font's percentages otherwise.
 */
#include "math/LayoutContext.h"

#include <array>
#include <cmath>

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

// Both units are rescaled to spaceEm: with a 7 pixel font, spaceEm 10 and an x-height of 3 pixels,
// ex becomes 3 * 10 / 7, about 4.3.
LengthBasis LayoutContext::spaceBasis(const Style& style) const {
    if (style.spaceEm <= 0)
        return basis(style);
    LengthBasis basis;
    basis.em = style.spaceEm;
    basis.ex = toPx(mathFont.xHeight(), style) * style.spaceEm / style.fontSize;
    return basis;
}

namespace {

// KaTeX's sizes \tiny … \Huge as multiples of \normalsize, and the sizes their script and scriptscript
// styles take (TeX's \scriptfont and \scriptscriptfont of each size: \Huge's scripts are \huge).
constexpr std::array<float, 11> katexSizes{0.5f, 0.6f,  0.7f,   0.8f,   0.9f,  1.0f,
                                           1.2f, 1.44f, 1.728f, 2.074f, 2.488f};
// Rows match katexSizes; each holds the indices of the script and scriptscript sizes in that same
// array.
constexpr std::array<std::array<int, 2>, 11> katexScriptSizes{
    {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 1}, {5, 2}, {6, 5}, {7, 6}, {9, 8}}};

// Needs a level of at least 1, since level - 1 is an index; sizeAtLevel returns earlier for the
// others. With a formula size of 20 and a level-zero size of 24 the multiplier is 1.2, row 6,
// which gives 16 at level 1 and 12 from level 2 on.
std::optional<float> katexScriptSize(float levelZeroSize, float formulaSize, int level) {
    if (formulaSize <= 0)
        return std::nullopt;
    const float multiplier = levelZeroSize / formulaSize;
    // The normal size is left to the font's own percentages.
    if (std::abs(multiplier - 1) < 1e-3f)
        return std::nullopt;
    for (std::size_t i = 0; i < katexSizes.size(); ++i) {
        if (std::abs(multiplier - katexSizes[i]) < 1e-3f)
            return formulaSize * katexSizes[katexScriptSizes[i][std::min(level, 2) - 1]];
    }
    return std::nullopt;
}

} // namespace

float LayoutContext::sizeAtLevel(float levelZeroSize, int level) const {
    if (level <= 0)
        return levelZeroSize;
    if (const auto size = katexScriptSize(levelZeroSize, formulaSize, level))
        return *size;
    const float script = table.constant(MathConstant::ScriptPercentScaleDown).value_or(71) / 100;
    if (level == 1)
        return levelZeroSize * script;
    // Taken from the level-zero size, not from the script size, and shared by all levels from 2
    // on: 20 gives 14.2 and then 10 with the fallbacks.
    return levelZeroSize * table.constant(MathConstant::ScriptScriptPercentScaleDown).value_or(50) / 100;
}

Style LayoutContext::withScriptLevel(Style style, int level) const {
    if (level != style.scriptLevel)
        style.glueEm = 0;
    style.scriptLevel = std::clamp(level, 0, 100);
    // Computed from levelZeroSize each time, so repeated changes do not compound and going back to
    // level 0 restores the full size.
    style.fontSize = sizeAtLevel(style.levelZeroSize, style.scriptLevel);
    return style;
}

Style LayoutContext::scriptStyle(const Style& style, bool cramped) const {
    Style script = withScriptLevel(style, style.scriptLevel + 1);
    script.displayStyle = false;
    // Once cramped, nested scripts stay cramped.
    script.cramped = style.cramped || cramped;
    return script;
}

OperatorForm LayoutContext::formOf(const MathmlNode* op) const {
    const auto found = m_forms.find(op);
    // An operator with no recorded form counts as infix.
    return found == m_forms.end() ? OperatorForm::Infix : found->second;
}

} // namespace noravi::math
