#include "math/Embellished.h"
#include "math/GlyphStretcher.h"
#include "math/HorizontalBrace.h"
#include "math/Layout.h"
#include "math/LayoutHelpers.h"
#include "math/MathVariant.h"
#include "math/TexDotPatterns.h"

#include <QTransform>
#include <array>
#include <cmath>

namespace noravi::math {
namespace {

// Stretch targets beyond this many em are clamped: nothing on a screen is taller.
constexpr float maxStretchEm = 1000;

MathVariant variantOf(const MathmlNode& node) {
    if (const QString* value = node.attribute(Attribute::MathVariant))
        return parseMathVariant(*value).value_or(MathVariant::Normal);
    return MathVariant::Normal;
}

float clampTarget(float target, const Style& style) {
    if (!std::isfinite(target) || target < 0)
        return 0;
    return std::min(target, maxStretchEm * style.fontSize);
}

// TeX's \left and \right take the first of the fixed sizes (the text glyph, \big … \Bigg) taller than
// the target, and only beyond them an assembly; the math font's finer variants would pick smaller ones.
// TeX's assemblies of parentheses, brackets and braces grow by whole extenders: their top and bottom
// pieces make 3.6 em, and each extender (two for a brace, one on each side of its middle) adds 0.6 em.
struct TexStackedDelimiterParameters {
    float minimumEm = 3.6f;
    float stepEm = 0.6f;
};

bool stacksByWholeExtenders(QStringView text) {
    static const QString delimiters = QStringLiteral("()[]{}\u2308\u2309\u230A\u230B");
    return text.size() == 1 && delimiters.contains(text.front());
}

// KaTeX stacks bars and vertical arrows to the very size asked for, past the glyph of the text size, where
// it takes the next \big … \Bigg glyph for the other delimiters.
bool isStackedAlways(QStringView text) {
    static const QString delimiters =
        QStringLiteral("|\u2016\u2223\u2225\u2191\u2193\u2195\u21D1\u21D3\u21D5\u27EE\u27EF\u23B0\u23B1");
    return text.size() == 1 && delimiters.contains(text.front());
}

// KaTeX's stack of a bar or an arrow: top and bottom pieces of 0.6 em and as many 0.6 em repeats as it
// takes to cover the size.
float texStackedBarSize(float size, const Style& style) {
    const float piece = 0.6f * style.fontSize;
    const float repeats = std::max(0.0f, std::ceil((size - 2 * piece) / piece - 1e-3f));
    return (2 + repeats) * piece;
}

// KaTeX draws a stacked bar as an image this wide with the bar in the middle, wider than the glyph.
float stackedBarWidthEm(QStringView text) {
    if (text == u"|" || text == u"\u2223")
        return 0.333f;
    if (text == u"\u2016" || text == u"\u2225")
        return 0.556f;
    // Arrows are stacked from KaTeX's \big glyphs, which are wider than the text ones.
    if (text == u"\u2191" || text == u"\u2193" || text == u"\u2195")
        return 0.66667f;
    if (text == u"\u21D1" || text == u"\u21D3" || text == u"\u21D5")
        return 0.77778f;
    return 0;
}

bool isBarStroke(QStringView text) {
    return text == u"|" || text == u"\u2223" || text == u"\u2016" || text == u"\u2225";
}

// KaTeX's stacked bars keep the stroke of the text-size bar; Latin Modern's extender is twice as heavy.
// The text glyph's outline, a bar's plain strokes, stretched to the stack's height.
void addStretchedBar(Box& box, std::uint32_t glyph, const StretchedGlyph& stack, QPointF origin,
                     const Style& style, LayoutContext& context) {
    const GlyphInk base = context.mathFont.ink(glyph);
    if (base.top + base.bottom <= 0) {
        addStretched(box, stack, true, origin, style, context);
        return;
    }
    const float scale = style.fontSize / context.mathFont.unitsPerEm();
    const float stretch = (stack.ink.top + stack.ink.bottom) / (base.top + base.bottom);
    QTransform transform;
    transform.translate(origin.x(), origin.y() + scale * (stretch * base.top - stack.ink.top));
    transform.scale(scale, scale * stretch);
    box.items.push_back({PathItem{transform.map(context.mathFont.outline(glyph)), 0}, style.color});
}

// Latin Modern's \big … \Bigg variants are wider than KaTeX's: its advances for the four sizes, in em.
struct SizedDelimiterAdvance {
    char16_t character;
    std::array<float, 4> em;
};

std::optional<float> texSizedAdvanceEm(QStringView text, float sizeEm) {
    static constexpr SizedDelimiterAdvance advances[] = {
        {u'(', {0.45834f, 0.59722f, 0.73611f, 0.79167f}},
        {u')', {0.45834f, 0.59722f, 0.73611f, 0.79167f}},
        {u'[', {0.41667f, 0.47222f, 0.52778f, 0.58334f}},
        {u']', {0.41667f, 0.47222f, 0.52778f, 0.58334f}},
        {u'{', {0.58334f, 0.66667f, 0.75f, 0.80556f}},
        {u'}', {0.58334f, 0.66667f, 0.75f, 0.80556f}},
        {u'\u2308', {0.47222f, 0.52778f, 0.58334f, 0.63889f}},
        {u'\u2309', {0.47222f, 0.52778f, 0.58334f, 0.63889f}},
        {u'\u230A', {0.47222f, 0.52778f, 0.58334f, 0.63889f}},
        {u'\u230B', {0.47222f, 0.52778f, 0.58334f, 0.63889f}},
        {u'\u27E8', {0.47222f, 0.61111f, 0.75f, 0.80556f}},
        {u'\u27E9', {0.47222f, 0.61111f, 0.75f, 0.80556f}},
        {u'/', {0.57778f, 0.81111f, 1.04445f, 1.27778f}},
        {u'\\', {0.57778f, 0.81111f, 1.04445f, 1.27778f}},
    };
    if (text.size() != 1 || sizeEm < 1.1f || sizeEm > 3.05f)
        return std::nullopt;
    const std::size_t step = sizeEm < 1.5f ? 0 : sizeEm < 2.1f ? 1 : sizeEm < 2.7f ? 2 : 3;
    for (const SizedDelimiterAdvance& entry : advances) {
        if (entry.character == text.front())
            return entry.em[step];
    }
    return std::nullopt;
}

float texDelimiterStep(float target, QStringView text, const Style& style) {
    if (style.scriptLevel > 0)
        return target;
    for (const float step : {1.0f, 1.2f, 1.8f, 2.4f, 3.0f}) {
        if (step * style.fontSize > target)
            return step * 0.99f * style.fontSize;
    }
    if (!stacksByWholeExtenders(text))
        return target;
    const TexStackedDelimiterParameters stacked;
    const float em = target / style.fontSize;
    const float steps = std::max(0.0f, std::ceil((em - stacked.minimumEm) / stacked.stepEm - 1e-3f));
    return (stacked.minimumEm + steps * stacked.stepEm) * style.fontSize;
}

// TeX's \ldots and \cdots are three dots, each but the last followed by a thin space, 1.172 em in all;
// the math font's glyphs hold the dots closer, so lists of dots would look cramped and stand narrower.
constexpr float texEllipsisWidthEm = 1.172f;

bool isTexEllipsis(const QString& text) {
    return text == u"\u2026" || text == u"\u22EF";
}

Box texEllipsis(const MathmlNode& node, const Style& style, LayoutContext& context) {
    const QString dot = node.text == u"\u2026" ? QStringLiteral(".") : QStringLiteral("\u22C5");
    const auto shaped = context.shaper.shape(dot, variantOf(node), style.scriptLevel);
    const float advance = shaped->advance * style.fontSize;
    const float width = std::max(texEllipsisWidthEm * style.fontSize, 3 * advance);
    const float gap = (width - 3 * advance) / 2;
    Box box;
    for (int i = 0; i < 3; ++i)
        appendShaped(box, *shaped, i * (advance + gap), 0, style);
    box.width = width;
    box.ascent = shaped->inkTop * style.fontSize;
    box.descent = shaped->inkBottom * style.fontSize;
    return box;
}

// TeX's prime is a script-size character of cmsy, 0.275 em wide, close to the letter and to the next
// prime; the font's script form keeps a wide side bearing (0.41 em in all), so that primes stood apart.
constexpr float texPrimeWidthEm = 0.275f;

Box texScriptPrime(const ShapedText& shaped, const Style& style) {
    const float inkWidth = (shaped.inkRight - shaped.inkLeft) * style.fontSize;
    const float width = std::max(texPrimeWidthEm * style.fontSize, inkWidth);
    Box box;
    appendShaped(box, shaped, (width - inkWidth) / 2 - shaped.inkLeft * style.fontSize, 0, style);
    box.width = width;
    box.ascent = shaped.inkTop * style.fontSize;
    box.descent = shaped.inkBottom * style.fontSize;
    return box;
}

// TeX gives the minus the box of the plus (0.583 em above, 0.083 em below the baseline), well beyond its
// ink, so that a - b and a + b size delimiters and radicals alike: a \left( around HCO_3^- or a \sqrt
// over a denominator n-1 takes the size TeX gives it only with that box.
void takePlusBox(Box& box, const QString& text, const Style& style, const LayoutContext& context) {
    if (text != u"\u2212")
        return;
    if (const auto plus = context.mathFont.glyphFor(U'+')) {
        const GlyphInk ink = context.mathFont.ink(*plus);
        box.ascent = std::max(box.ascent, context.toPx(ink.top, style));
        box.descent = std::max(box.descent, context.toPx(ink.bottom, style));
    }
}

Box plainOperator(const ShapedText& shaped, const Style& style) {
    Box box;
    box.width = appendShaped(box, shaped, 0, 0, style);
    box.ascent = shaped.inkTop * style.fontSize;
    box.descent = shaped.inkBottom * style.fontSize;
    box.isCharacter = shaped.mathGlyph.has_value();
    box.glyph = shaped.mathGlyph;
    box.glyphSize = style.fontSize;
    if (shaped.topAccentAttachment)
        box.topAccentAttachment = *shaped.topAccentAttachment * style.fontSize;
    return box;
}

// https://w3c.github.io/mathml-core/#dfn-largeop
// TeX's large operators stand in boxes of at least these extents around the axis: 1.6 em in display
// style and 1.0 em in text style. The sums, products and unions of the font are 0.2 em shorter in ink;
// their limits keep TeX's gaps only when measured from the box.
struct LargeOpParameters {
    float displayMinHeightEm = 1.6f;
    float textMinHeightEm = 1.0f;
};

// Latin Modern slants its integral signs further than KaTeX's fonts: their italic correction, which sets a
// subscript that far left of the superscript, is KaTeX's (its Size1 and Size2 glyphs), in em.
struct IntegralItalicParameters {
    float displayEm = 0.44445f;
    float textEm = 0.19445f;
};

bool isIntegralSign(QStringView text) {
    return text.size() == 1 && text.front() >= u'\u222B' && text.front() <= u'\u2233';
}

// Large operators are centred on the math axis; in display style they take the first variant at least
// DisplayOperatorMinHeight tall (and √2 times the text size, as MathML Core asks).
Box largeOperator(QStringView text, std::uint32_t glyph, const Style& style, LayoutContext& context) {
    const FontFace& font = context.mathFont;
    StretchedGlyph chosen;
    if (style.displayStyle) {
        const GlyphInk ink = font.ink(glyph);
        const float minimum = context.table.constant(MathConstant::DisplayOperatorMinHeight).value_or(0);
        const float target = std::max(minimum, (ink.top + ink.bottom) * std::sqrt(2.0f));
        chosen = stretchGlyph(font, context.table, glyph, true, target, false);
    } else {
        chosen = stretchGlyph(font, context.table, glyph, true, 0, false);
    }
    const float top = context.toPx(chosen.ink.top, style);
    const float bottom = context.toPx(chosen.ink.bottom, style);
    const float shift = (top - bottom) / 2 - context.axisHeight(style);
    Box box;
    addStretched(box, chosen, true, QPointF(0, shift), style, context);
    box.width = context.toPx(chosen.advance, style);
    const LargeOpParameters parameters;
    // A symbol the font has no larger forms of (\mathop{\delta}) is no large operator of TeX's sizes.
    const bool sized = context.table.variants(glyph, true).size() > 1;
    const float half =
        sized ? (style.displayStyle ? parameters.displayMinHeightEm : parameters.textMinHeightEm) *
                    style.fontSize / 2
              : 0.0f;
    box.ascent = std::max(top - shift, half + context.axisHeight(style));
    box.descent = std::max(bottom + shift, half - context.axisHeight(style));
    box.italicCorrection = context.toPx(chosen.italicCorrection, style);
    if (isIntegralSign(text)) {
        const IntegralItalicParameters italic;
        box.italicCorrection = (style.displayStyle ? italic.displayEm : italic.textEm) * style.fontSize;
    }
    if (chosen.parts.size() == 1) {
        box.glyph = chosen.parts.front().glyph;
        box.glyphSize = style.fontSize;
    }
    return box;
}

float resolveSize(const std::optional<Length>& length, const Style& style, const LayoutContext& context,
                  float unstretched, float fallback) {
    if (!length)
        return fallback;
    return resolveLength(*length, context.basis(style, unstretched));
}

// In scripts, TeX's delimiters keep the sizes of the formula: \big is 1.2 em of the formula's size, and
// \left or \binom take the first of the script-script (in script-script style only), script and text
// glyphs, then \big … \Bigg, whose size in em of the formula exceeds the size asked for. KaTeX asks
// \left for the content's reach in em of the formula, but \binom for TeX's delim2 in em of the script.
struct ScriptDelimiterParameters {
    std::array<float, 7> steps{0.5f, 0.7f, 1.0f, 1.2f, 1.8f, 2.4f, 3.0f};
};

bool isFixedSize(const ResolvedOperator& op) {
    return op.minSize && op.maxSize && op.minSize->unit == Length::Unit::Em &&
           op.maxSize->unit == Length::Unit::Em && op.minSize->value == op.maxSize->value &&
           op.minSize->sign == Length::Sign::None;
}

// The style to draw a delimiter in a script with, and the size it is to cover there.
Style scriptDelimiterStyle(float& size, bool askedInScriptEm, const Style& style,
                           const LayoutContext& context) {
    Style drawn = style;
    drawn.scriptLevel = 0;
    drawn.fontSize = style.levelZeroSize;
    const ScriptDelimiterParameters parameters;
    const float asked = askedInScriptEm ? size / style.fontSize : size / style.levelZeroSize;
    for (std::size_t i = style.scriptLevel >= 2 ? 0 : 1; i < parameters.steps.size(); ++i) {
        const float step = parameters.steps[i] * style.levelZeroSize;
        if (parameters.steps[i] <= asked)
            continue;
        if (i < 2) {
            drawn.scriptLevel = int(2 - i);
            drawn.fontSize = context.sizeAtLevel(style.levelZeroSize, drawn.scriptLevel);
            size = drawn.fontSize * 0.99f;
        } else {
            size = step * 0.99f;
        }
        return drawn;
    }
    return drawn;
}

Box stretchedVertically(const MathmlNode& node, const ResolvedOperator& op, std::uint32_t glyph,
                        const StretchRequest& request, const Style& style, LayoutContext& context) {
    const float axis = context.axisHeight(style);
    float ascent = request.ascent;
    float descent = request.descent;
    if (op.properties.symmetric) {
        const float half = std::max(ascent - axis, descent + axis);
        ascent = axis + half;
        descent = half - axis;
    }
    float size = ascent + descent;
    Style drawn = style;
    const bool fence = node.flag(Attribute::Fence) == true;
    const bool stacksAlways = isStackedAlways(node.text.trimmed()) && context.table.assembly(glyph, true);
    if (style.scriptLevel > 0 && isFixedSize(op)) {
        drawn.scriptLevel = 0;
        drawn.fontSize = style.levelZeroSize;
    } else if (fence && style.scriptLevel > 0) {
        if (!request.exact)
            size = std::max(size * 0.901f, size - 0.5f * style.levelZeroSize);
        drawn = scriptDelimiterStyle(size, request.exact, style, context);
    } else if (fence && !request.exact) {
        // TeX's \left…\right rule: cover 90.1% of the content, and at most 0.5 em less than all of it.
        size = std::max(size * 0.901f, size - 0.5f * style.fontSize);
        if (!stacksAlways)
            size = texDelimiterStep(size, node.text.trimmed(), style);
    }
    // A delimiter the font cannot stack takes TeX's fixed sizes only, 3 em at most.
    const bool fixedSteps = (fence && !request.exact && style.scriptLevel == 0) || isFixedSize(op);
    const bool nearestStep = fixedSteps && !context.table.assembly(glyph, true);
    if (nearestStep)
        size = std::min(size, 3.0f * 0.99f * drawn.fontSize);
    const GlyphInk baseInk = context.mathFont.ink(glyph);
    const float unstretched = context.toPx(baseInk.top + baseInk.bottom, drawn);
    size = std::max(size, resolveSize(op.minSize, drawn, context, unstretched, 0));
    size =
        std::min(size, resolveSize(op.maxSize, drawn, context, unstretched, maxStretchEm * drawn.fontSize));
    size = clampTarget(size, drawn);

    const float fontUnitsPerPx = context.mathFont.unitsPerEm() / drawn.fontSize;
    std::optional<StretchedGlyph> stacked;
    if (stacksAlways && fixedSteps && size > unstretched) {
        const float stackedSize = texStackedBarSize(size, drawn);
        stacked = assembleTo(context.mathFont, context.table, glyph, stackedSize * fontUnitsPerPx);
        // An assembly no shorter than its fixed parts: below that the variants serve.
        if (stacked && stacked->ink.top + stacked->ink.bottom > 1.02f * stackedSize * fontUnitsPerPx)
            stacked.reset();
    }
    const StretchedGlyph stretched =
        stacked       ? *stacked
        : nearestStep ? nearestVariant(context.mathFont, context.table, glyph, size * fontUnitsPerPx)
                      : stretchGlyph(context.mathFont, context.table, glyph, true, size * fontUnitsPerPx);
    const float top = context.toPx(stretched.ink.top, drawn);
    const float bottom = context.toPx(stretched.ink.bottom, drawn);
    const float height = top + bottom;
    // KaTeX centres \big … \Bigg in a script on the axis of the size they are drawn at, the formula's.
    const float centre = style.scriptLevel > 0 && isFixedSize(op) ? context.axisHeight(drawn) : axis;
    float boxAscent = 0;
    if (op.properties.symmetric || ascent + descent <= 0)
        boxAscent = height / 2 + centre;
    else
        boxAscent = height * ascent / (ascent + descent);
    const float shift = top - boxAscent;
    Box box;
    const float advance = context.toPx(stretched.advance, drawn);
    float width =
        stacked ? std::max(advance, stackedBarWidthEm(node.text.trimmed()) * drawn.fontSize) : advance;
    if (fixedSteps && !stacked) {
        if (const auto em = texSizedAdvanceEm(node.text.trimmed(), size / drawn.fontSize))
            width = *em * drawn.fontSize;
    }
    if (stacked && isBarStroke(node.text.trimmed()))
        addStretchedBar(box, glyph, stretched, QPointF((width - advance) / 2, shift), drawn, context);
    else
        addStretched(box, stretched, true, QPointF((width - advance) / 2, shift), drawn, context);
    box.width = width;
    box.ascent = boxAscent;
    box.descent = height - boxAscent;
    box.italicCorrection = context.toPx(stretched.italicCorrection, drawn);
    return box;
}

// The font has no wider "=": KaTeX draws \xlongequal and {CD}'s @= as its two bars drawn out to the
// width, rules of the font's thickness at the glyph's top and bottom edges.
Box longEquals(const GlyphInk& ink, float width, const Style& style, LayoutContext& context) {
    const float top = context.toPx(ink.top, style);
    const float bottom = context.toPx(ink.bottom, style);
    const float thickness = context.ruleThickness(style);
    context.budget.spendStretched(2);
    Box box;
    box.width = width;
    box.ascent = top;
    box.descent = bottom;
    box.items.push_back({RuleItem{QRectF(0, -top, width, thickness)}, style.color});
    box.items.push_back({RuleItem{QRectF(0, bottom - thickness, width, thickness)}, style.color});
    return box;
}

Box stretchedHorizontally(const MathmlNode& node, const ResolvedOperator& op, std::uint32_t glyph,
                          float width, const Style& style, LayoutContext& context) {
    const GlyphInk baseInk = context.mathFont.ink(glyph);
    const float unstretched = context.toPx(baseInk.right - baseInk.left, style);
    width = std::max(width, resolveSize(op.minSize, style, context, unstretched, 0));
    width =
        std::min(width, resolveSize(op.maxSize, style, context, unstretched, maxStretchEm * style.fontSize));
    width = clampTarget(width, style);
    if (node.text == u"=" && width > unstretched)
        return longEquals(baseInk, width, style, context);
    const float fontUnitsPerPx = context.mathFont.unitsPerEm() / style.fontSize;
    const StretchedGlyph stretched =
        stretchGlyph(context.mathFont, context.table, glyph, false, width * fontUnitsPerPx);
    Box box;
    // Start at the ink's left edge so that the box is exactly what is drawn.
    const float left = context.toPx(stretched.ink.left, style);
    addStretched(box, stretched, false, QPointF(-left, 0), style, context);
    box.width =
        std::max(context.toPx(stretched.ink.right, style) - left, context.toPx(stretched.advance, style));
    box.ascent = context.toPx(stretched.ink.top, style);
    box.descent = context.toPx(stretched.ink.bottom, style);
    return box;
}

Box horizontalBrace(bool over, float width, const ResolvedOperator& op, const Style& style,
                    LayoutContext& context) {
    const HorizontalBraceParameters parameters;
    width = std::max(width, resolveSize(op.minSize, style, context, 0, 0));
    width = clampTarget(std::max(width, parameters.minWidthEm * style.fontSize), style);
    Box box;
    const float height = parameters.heightEm * style.fontSize;
    box.width = width;
    (over ? box.ascent : box.descent) = height;
    context.budget.spendStretched(1);
    QPainterPath path = horizontalBracePath(width, style.fontSize, over);
    path.translate(0, over ? -height : 0);
    box.items.push_back({PathItem{path, 0}, style.color});
    return box;
}

// The combining mark Latin Modern Math positions and stretches for each accent KaTeX writes.
char32_t combiningAccent(const QString& text) {
    if (text.size() != 1)
        return 0;
    switch (text.front().unicode()) {
    case 0x02CA:
    case 0x00B4:
        return 0x0301;
    case 0x02CB:
    case 0x0060:
        return 0x0300;
    case 0x007E:
    case 0x02DC:
    case 0x0303:
        return 0x0303;
    case 0x005E:
    case 0x02C6:
    case 0x0302:
        return 0x0302;
    case 0x00A8:
        return 0x0308;
    case 0x02D9:
        return 0x0307;
    case 0x02C9:
    case 0x00AF:
        return 0x0304;
    case 0x02D8:
        return 0x0306;
    case 0x02C7:
        return 0x030C;
    case 0x02DA:
        return 0x030A;
    case 0x20D7:
    case 0x20D6:
    case 0x20E1:
        return text.front().unicode();
    default:
        return 0;
    }
}

} // namespace

Box layoutOperator(const MathmlNode& node, const Style& style, LayoutContext& context,
                   const StretchRequest* stretch) {
    const ResolvedOperator op = resolveOperator(node, context.formOf(&node));
    if (op.properties.invisible || node.text.isEmpty())
        return {};
    if (auto dots = texDotPattern(node.text, style, context))
        return std::move(*dots);
    const auto shaped = context.shaper.shape(node.text, variantOf(node), style.scriptLevel);
    if (shaped->mathGlyph) {
        const std::uint32_t glyph = *shaped->mathGlyph;
        if (op.properties.largeOp)
            return largeOperator(node.text.trimmed(), glyph, style, context);
        const bool brace = node.text == u"\u23DE" || node.text == u"\u23DF";
        if (brace && op.properties.stretchy && stretch && !stretch->vertical)
            return horizontalBrace(node.text == u"\u23DE", stretch->width, op, style, context);
        // \big … \Bigg have their size wherever they stand, even alone in a script with nothing to stretch
        // to.
        if (op.properties.stretchy && op.properties.vertical && !stretch && isFixedSize(op))
            return stretchedVertically(node, op, glyph, StretchRequest{}, style, context);
        if (op.properties.stretchy && stretch && stretch->vertical == op.properties.vertical) {
            return op.properties.vertical
                       ? stretchedVertically(node, op, glyph, *stretch, style, context)
                       : stretchedHorizontally(node, op, glyph, stretch->width, style, context);
        }
    }
    if (isTexEllipsis(node.text))
        return texEllipsis(node, style, context);
    if (node.text == u"\u2032" && style.scriptLevel > 0)
        return texScriptPrime(*shaped, style);
    Box box = plainOperator(*shaped, style);
    takePlusBox(box, node.text, style, context);
    return box;
}

Box layoutAccentOperator(const MathmlNode& node, const Style& style, LayoutContext& context, float baseWidth,
                         bool& isGlyphAccent) {
    isGlyphAccent = false;
    const char32_t mark = node.element == Element::Mo ? combiningAccent(node.text) : 0;
    if (!mark) {
        StretchRequest request;
        request.vertical = false;
        request.width = baseWidth;
        return layoutNode(node, style, context, &request);
    }
    const auto glyph = context.mathFont.glyphFor(mark);
    if (!glyph)
        return layoutNode(node, style, context);
    isGlyphAccent = true;
    const FontFace& font = context.mathFont;
    // TeX's rule for wide accents: the widest variant that is not wider than the base.
    std::uint32_t chosen = *glyph;
    const bool stretchy = node.flag(Attribute::Stretchy) == true;
    if (stretchy) {
        const float limit = baseWidth * font.unitsPerEm() / style.fontSize;
        for (const GlyphVariant& variant : context.table.variants(*glyph, false)) {
            const GlyphInk ink = font.ink(variant.glyph);
            if (ink.right - ink.left > limit)
                break;
            chosen = variant.glyph;
        }
    }
    const GlyphInk ink = font.ink(chosen);
    const float left = context.toPx(ink.left, style);
    Box box;
    addGlyph(box, chosen, QPointF(-left, 0), style);
    box.width = context.toPx(ink.right - ink.left, style);
    box.ascent = context.toPx(ink.top, style);
    box.descent = context.toPx(ink.bottom, style);
    box.isCharacter = true;
    box.node = &node;
    const auto attachment = context.table.topAccentAttachment(chosen);
    box.topAccentAttachment = attachment ? context.toPx(*attachment, style) - left : box.width / 2;
    return box;
}

} // namespace noravi::math
