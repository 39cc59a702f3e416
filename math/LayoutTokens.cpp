#include "math/AttributeValues.h"
#include "math/Layout.h"
#include "math/LayoutHelpers.h"
#include "math/MathVariant.h"

namespace noravi::math {
namespace {

// KaTeX writes TeX's spaces as Unicode spaces in <mtext>: U+2009 is \, (3 mu), U+2005 is \: (4 mu),
// U+2005 U+200A is \; (5 mu), and a following U+2063 makes the run negative (\!). Their widths are TeX's,
// not the font's.
std::optional<float> texSpaceWidth(char16_t c, const Style& style, const LayoutContext& context) {
    switch (c) {
    case 0x2009: // thin
        return 3 * mu(style);
    case 0x2005: // medium
    case 0x205F:
        return 4 * mu(style);
    case 0x200A: // hair: completes \; to 5 mu
        return mu(style);
    case 0x2006:
        return style.fontSize / 6;
    case 0x2004:
        return style.fontSize / 3;
    case 0x2002:
        return style.fontSize / 2;
    case 0x2003:
        return style.fontSize;
    case 0x0020:
    case 0x00A0:
        // A word space of \text is the space of KaTeX's text font, a quarter em (Latin Modern's is a third).
        return style.fontSize / 4;
    case 0x2007:
    case 0x2008: {
        const FontFace& math = context.mathFont;
        const auto glyph = math.glyphFor(U' ');
        return glyph ? context.toPx(math.advance(*glyph), style) : style.fontSize / 3;
    }
    case 0x200B:
    case 0x2060:
        return 0.0f;
    default:
        return std::nullopt;
    }
}

// In a typewriter face a word space is as wide as every other character: KaTeX's typewriter font gives it
// 0.525 em (\verb's spaces, \texttt's).
std::optional<float> spaceWidth(char16_t c, MathVariant variant, const Style& style,
                                const LayoutContext& context) {
    if (variant == MathVariant::Monospace && (c == 0x0020 || c == 0x00A0))
        return 0.525f * style.fontSize;
    return texSpaceWidth(c, style, context);
}

MathVariant variantOf(const MathmlNode& node) {
    if (const QString* value = node.attribute(Attribute::MathVariant)) {
        if (const auto variant = parseMathVariant(*value))
            return *variant;
    }
    // A single-character identifier is italic (MathML's default, TeX's math italic).
    if (node.element == Element::Mi) {
        const auto codepoints = node.text.toUcs4();
        if (codepoints.size() == 1)
            return MathVariant::Italic;
    }
    return MathVariant::Normal;
}

} // namespace

Box layoutToken(const MathmlNode& node, const Style& style, LayoutContext& context) {
    Box box;
    const MathVariant variant = variantOf(node);
    const QString& text = node.text;
    float x = 0;
    bool haveInk = false;
    int runs = 0;
    std::shared_ptr<const ShapedText> last;

    qsizetype i = 0;
    while (i < text.size()) {
        if (const auto space = spaceWidth(text[i].unicode(), variant, style, context)) {
            float run = *space;
            ++i;
            while (i < text.size()) {
                if (text[i] == QChar(0x2063)) {
                    run = -run;
                    ++i;
                    break;
                }
                const auto more = spaceWidth(text[i].unicode(), variant, style, context);
                if (!more)
                    break;
                run += *more;
                ++i;
            }
            x += run;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !spaceWidth(text[end].unicode(), variant, style, context))
            ++end;
        auto shaped = context.shaper.shape(text.mid(i, end - i), variant, style.scriptLevel,
                                           node.element == Element::Mtext);
        const float size = style.fontSize;
        if (!shaped->glyphs.empty()) {
            const float top = shaped->inkTop * size;
            const float bottom = shaped->inkBottom * size;
            box.ascent = haveInk ? std::max(box.ascent, top) : top;
            box.descent = haveInk ? std::max(box.descent, bottom) : bottom;
            haveInk = true;
        }
        x += appendShaped(box, *shaped, x, 0, style);
        last = std::move(shaped);
        ++runs;
        i = end;
    }
    box.width = x;
    if (runs == 1 && last && last->mathGlyph && x == last->advance * style.fontSize) {
        box.isCharacter = true;
        box.glyph = last->mathGlyph;
        box.glyphSize = style.fontSize;
        if (last->topAccentAttachment)
            box.topAccentAttachment = *last->topAccentAttachment * style.fontSize;
    }
    // TeX adds a slanted letter's italic correction to its width; a subscript is pulled back under it.
    // (Latin Modern Math gives upright letters small corrections too; TeX's roman letters have none.)
    if (box.isCharacter && last->italicCorrection > 0 && node.element == Element::Mi && isItalic(variant)) {
        box.italicCorrection = last->italicCorrection * style.fontSize;
        box.width += box.italicCorrection;
    }
    return box;
}

Box layoutSpace(const MathmlNode& node, const Style& style, LayoutContext& context) {
    Box box;
    const LengthBasis basis = context.spaceBasis(style);
    auto dimension = [&](Attribute attribute) {
        const QString* value = node.attribute(attribute);
        const auto length = value ? parseLength(*value) : std::nullopt;
        return length ? resolveLength(*length, basis) : 0.0f;
    };
    box.width = dimension(Attribute::Width);
    box.ascent = std::max(0.0f, dimension(Attribute::Height));
    box.descent = std::max(0.0f, dimension(Attribute::Depth));
    if (const QString* background = node.attribute(Attribute::MathBackground)) {
        // KaTeX paints \rule with mathbackground="black" when no colour is set: that means the text colour.
        std::optional<QRgb> fill = style.color;
        if (!(*background == u"black" && !style.color)) {
            if (const auto color = parseColor(*background))
                fill = color->rgba();
        }
        // KaTeX's stylesheet gives a rule's box a minimum height of 1 px under its border, so the browser
        // paints every \rule one pixel taller at the top than its TeX height; the box keeps TeX's height.
        constexpr float katexRuleMinHeight = 1;
        if (box.width > 0 && box.height() > 0)
            box.items.push_back({RuleItem{QRectF(0, -box.ascent - katexRuleMinHeight, box.width,
                                                 box.height() + katexRuleMinHeight)},
                                 fill});
    }
    return box;
}

} // namespace noravi::math
