/*
 * Turns a node's attributes into the style it is laid out with, and adds drawing items to boxes.
 * The drawing functions append rules, glyphs or outlines in the style's colour, with y pointing
 * down, and leave the box's width, ascent and descent to the caller. Lengths from fonts and shaped
 * text are scaled to pixels here, and the text shadow travels in the style as a fraction of the
 * font size until a glyph is added.
 */
#include "math/LayoutHelpers.h"

#include "math/AttributeValues.h"

namespace noravi::math {

Style applyStyleAttributes(const MathmlNode& node, Style style, const LayoutContext& context) {
    if (node.attributes.empty())
        return style;
    // The script level goes first because it can change the font size that mathsize and the shadow
    // are resolved against. A relative +1 at level 1 gives level 2, while a plain 1 sets level 1.
    if (const QString* value = node.attribute(Attribute::ScriptLevel)) {
        if (const auto change = parseScriptLevel(*value))
            style = context.withScriptLevel(style, change->relative ? style.scriptLevel + change->value
                                                                    : change->value);
    }
    if (const auto display = node.flag(Attribute::DisplayStyle))
        style.displayStyle = *display;
    if (const QString* value = node.attribute(Attribute::MathSize)) {
        if (const auto length = parseLength(*value)) {
            const float size = std::clamp(resolveLength(*length, context.basis(style, style.fontSize)), 0.0f,
                                          style.fontSize * 64);
            // A size of 0 is ignored, which also keeps the divisions by the font size below from
            // meeting a zero set here.
            if (size > 0) {
                // Only the first size change records the em it started from; nested ones keep that
                // value.
                if (style.glueEm <= 0)
                    style.glueEm = style.fontSize;
                // Scaled by the same ratio so that later script levels follow the new size: going
                // from 7 to 14 turns a level-zero size of 10 into 20.
                style.levelZeroSize *= size / style.fontSize;
                style.fontSize = size;
            }
        }
    }
    if (node.element == Element::Mstyle || node.element == Element::Math) {
        if (node.hasAttribute(Attribute::ScriptLevel) || node.hasAttribute(Attribute::MathSize) ||
            node.hasAttribute(Attribute::DisplayStyle))
            style.spaceEm = style.fontSize;
    }
    if (const QString* value = node.attribute(Attribute::MathColor)) {
        if (const auto color = parseColor(*value))
            style.color = color->rgba();
    }
    if (const QString* value = node.attribute(Attribute::Style)) {
        if (const auto shadow = parseCssTextShadow(*value)) {
            const LengthBasis basis = context.basis(style);
            // Stored relative to the font size: 1 px at size 20 is kept as 0.05 and drawn as 0.5
            // px for a descendant at size 10.
            style.shadow =
                QPointF(resolveLength(shadow->first, basis), resolveLength(shadow->second, basis)) /
                style.fontSize;
        }
    }
    return style;
}

bool hasItsChildren(const MathmlNode& node) {
    const std::size_t count = node.children.size();
    switch (node.element) {
    case Element::Mfrac:
    case Element::Mroot:
    case Element::Msub:
    case Element::Msup:
    case Element::Munder:
    case Element::Mover:
        return count == 2;
    case Element::Msubsup:
    case Element::Munderover:
        return count == 3;
    default:
        // Other elements accept any number of children.
        return true;
    }
}

Box wrap(Box inner, const MathmlNode* node) {
    Box outer;
    outer.width = inner.width;
    outer.ascent = inner.ascent;
    outer.descent = inner.descent;
    outer.italicCorrection = inner.italicCorrection;
    outer.topAccentAttachment = inner.topAccentAttachment;
    outer.isCharacter = inner.isCharacter;
    outer.node = node;
    // The move comes last, after the metrics have been copied out of the inner box.
    outer.place(std::move(inner), 0, 0);
    return outer;
}

void addRule(Box& box, float x, float top, float width, float height, const Style& style) {
    // An empty rule adds no item, so callers can pass computed extents unchecked.
    if (width <= 0 || height <= 0)
        return;
    box.items.push_back({RuleItem{QRectF(x, top, width, height)}, style.color});
}

float appendShaped(Box& box, const ShapedText& text, float x, float y, const Style& style) {
    const QPointF shadow = style.shadow * style.fontSize;
    // Only a box's first text: reserving for each of several would defeat the vector's growth.
    if (box.items.empty())
        box.items.reserve(text.glyphs.size());
    for (const ShapedGlyph& glyph : text.glyphs) {
        // Shaped positions are in em, hence the scaling by the font size.
        const QPointF position(x + glyph.x * style.fontSize, y + glyph.y * style.fontSize);
        box.items.push_back(
            {GlyphItem{glyph.font, glyph.glyph, style.fontSize, position, shadow}, style.color});
    }
    return text.advance * style.fontSize;
}

void addStretched(Box& box, const StretchedGlyph& glyph, bool vertical, QPointF origin, const Style& style,
                  LayoutContext& context) {
    // Spent before anything is drawn, so a formula over its budget stops here with a LayoutError.
    context.budget.spendStretched(glyph.parts.size());
    auto partOrigin = [&](const StretchedGlyph::Part& part) {
        const float offset = context.toPx(part.offset, style);
        return vertical ? origin + QPointF(0, -offset) : origin + QPointF(offset, 0);
    };
    if (!glyph.isAssembly) {
        for (const StretchedGlyph::Part& part : glyph.parts)
            addGlyph(box, part.glyph, partOrigin(part), style);
        return;
    }
    std::vector<std::pair<std::uint32_t, QPointF>> parts;
    parts.reserve(glyph.parts.size());
    // These offsets stay in font units, unlike those of partOrigin, because the transform below
    // scales the whole outline.
    for (const StretchedGlyph::Part& part : glyph.parts)
        parts.emplace_back(part.glyph, vertical ? QPointF(0, -part.offset) : QPointF(part.offset, 0));
    const float scale = style.fontSize / context.mathFont.unitsPerEm();
    QTransform transform;
    // Qt applies the later call to the points first, so the outline is scaled and then moved, and
    // the origin stays in pixels. At size 20 with 1000 units per em, an offset of 500 becomes 10
    // px.
    transform.translate(origin.x(), origin.y());
    transform.scale(scale, scale);
    box.items.push_back({PathItem{transform.map(context.mathFont.mergedOutline(parts)), 0}, style.color});
}

void addGlyph(Box& box, std::uint32_t glyph, QPointF position, const Style& style) {
    box.items.push_back({GlyphItem{FontCollection::refFor(FaceId::Math), glyph, style.fontSize, position,
                                   style.shadow * style.fontSize},
                         style.color});
}

} // namespace noravi::math
