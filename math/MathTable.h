#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct hb_font_t;

namespace noravi::math {

// The OpenType MATH constants, in the order of the table (and of hb_ot_math_constant_t).
enum class MathConstant {
    ScriptPercentScaleDown,
    ScriptScriptPercentScaleDown,
    DelimitedSubFormulaMinHeight,
    DisplayOperatorMinHeight,
    MathLeading,
    AxisHeight,
    AccentBaseHeight,
    FlattenedAccentBaseHeight,
    SubscriptShiftDown,
    SubscriptTopMax,
    SubscriptBaselineDropMin,
    SuperscriptShiftUp,
    SuperscriptShiftUpCramped,
    SuperscriptBottomMin,
    SuperscriptBaselineDropMax,
    SubSuperscriptGapMin,
    SuperscriptBottomMaxWithSubscript,
    SpaceAfterScript,
    UpperLimitGapMin,
    UpperLimitBaselineRiseMin,
    LowerLimitGapMin,
    LowerLimitBaselineDropMin,
    StackTopShiftUp,
    StackTopDisplayStyleShiftUp,
    StackBottomShiftDown,
    StackBottomDisplayStyleShiftDown,
    StackGapMin,
    StackDisplayStyleGapMin,
    StretchStackTopShiftUp,
    StretchStackBottomShiftDown,
    StretchStackGapAboveMin,
    StretchStackGapBelowMin,
    FractionNumeratorShiftUp,
    FractionNumeratorDisplayStyleShiftUp,
    FractionDenominatorShiftDown,
    FractionDenominatorDisplayStyleShiftDown,
    FractionNumeratorGapMin,
    FractionNumDisplayStyleGapMin,
    FractionRuleThickness,
    FractionDenominatorGapMin,
    FractionDenomDisplayStyleGapMin,
    SkewedFractionHorizontalGap,
    SkewedFractionVerticalGap,
    OverbarVerticalGap,
    OverbarRuleThickness,
    OverbarExtraAscender,
    UnderbarVerticalGap,
    UnderbarRuleThickness,
    UnderbarExtraDescender,
    RadicalVerticalGap,
    RadicalDisplayStyleVerticalGap,
    RadicalRuleThickness,
    RadicalExtraAscender,
    RadicalKernBeforeDegree,
    RadicalKernAfterDegree,
    RadicalDegreeBottomRaisePercent,
};

enum class KernCorner { TopRight, TopLeft, BottomRight, BottomLeft };

// One band of a glyph's cut-in table: `kern` applies below `maxHeight` (the last band has no limit).
struct KernEntry {
    float maxHeight;
    float kern;
};

struct GlyphVariant {
    std::uint32_t glyph;
    float advance; // along the stretch axis, font units
};

struct GlyphPart {
    std::uint32_t glyph;
    float startConnector;
    float endConnector;
    float fullAdvance;
    bool isExtender;
};

struct GlyphAssembly {
    std::vector<GlyphPart> parts; // bottom to top, or left to right
    float italicCorrection = 0;
};

// Every hb_ot_math_* call of the engine, in font units. A value the font does not give is nullopt, so
// that the MathML Core fallbacks are written where the value is used.
class MathTable {
public:
    explicit MathTable(hb_font_t* font);

    bool hasData() const { return m_hasData; }
    std::optional<float> constant(MathConstant constant) const;
    std::optional<float> italicCorrection(std::uint32_t glyph) const;
    std::optional<float> topAccentAttachment(std::uint32_t glyph) const;
    std::vector<KernEntry> kernEntries(std::uint32_t glyph, KernCorner corner) const;
    std::vector<GlyphVariant> variants(std::uint32_t glyph, bool vertical) const;
    std::optional<GlyphAssembly> assembly(std::uint32_t glyph, bool vertical) const;
    std::optional<float> minConnectorOverlap(bool vertical) const;

private:
    hb_font_t* m_font;
    bool m_hasData;
};

// The cut-in of a corner at a height. A height exactly on a band boundary belongs to the band above it
// (HarfBuzz before 8.3.1 picks the band below; that is why the lookup is ours).
float kernAtHeight(const std::vector<KernEntry>& entries, float height);

} // namespace noravi::math
