/*
 * Lays out three wrappers around a row of children, each starting from layoutRow. One returns the
 * row's box as it is, one keeps only its width, ascent and descent, and one builds a new box whose
 * size may differ from its content. That last one sizes the box first, then adds background and
 * border, and places the content at an offset.
 */
#include "math/Layout.h"
#include "math/LayoutHelpers.h"

namespace noravi::math {

Box layoutStyle(const MathmlNode& node, const Style& style, LayoutContext& context,
                const StretchRequest* stretch) {
    return layoutRow(node.children, style, context, stretch, &node);
}

// mpadded with MathML 3's values: a signed value ("+6pt", "-1width") changes the
// content's own dimension, pseudo-units are multiples of it; lspace moves the content right, voffset up.
Box layoutPadded(const MathmlNode& node, const Style& style, LayoutContext& context,
                 const StretchRequest* stretch) {
    Box inner = layoutRow(node.children, style, context, stretch, &node);
    LengthBasis basis = context.basis(style);
    // Pseudo-units refer to the content as laid out, with height meaning only the part above the
    // baseline.
    basis.width = inner.width;
    basis.height = inner.ascent;
    basis.depth = inner.descent;
    auto dimension = [&](Attribute attribute, float current) {
        const QString* text = node.attribute(attribute);
        auto length = text ? parseLength(*text) : std::nullopt;
        if (!length)
            return current;
        // Copied per call because a percentage is relative to the dimension being resolved, while
        // the pseudo-units stay the same for all five.
        LengthBasis withPercent = basis;
        withPercent.percentOf = current;
        return resolveDimension(*length, withPercent, current);
    };
    const float limit = 1000 * style.fontSize;
    Box box;
    // The box's own dimensions stop at zero, but the two offsets below may be negative; at font
    // size 10 the limit is 10000.
    box.width = std::clamp(dimension(Attribute::Width, inner.width), 0.0f, limit);
    box.ascent = std::clamp(dimension(Attribute::Height, inner.ascent), 0.0f, limit);
    box.descent = std::clamp(dimension(Attribute::Depth, inner.descent), 0.0f, limit);
    const float lspace = std::clamp(dimension(Attribute::Lspace, 0), -limit, limit);
    const float voffset = std::clamp(dimension(Attribute::Voffset, 0), -limit, limit);

    if (const QString* background = node.attribute(Attribute::MathBackground)) {
        if (const auto color = parseColor(*background); color && box.width > 0 && box.height() > 0)
            box.items.push_back({RuleItem{QRectF(0, -box.ascent, box.width, box.height())}, color->rgba()});
    }
    if (const QString* css = node.attribute(Attribute::Style)) {
        if (const auto border = parseCssBorder(*css)) {
            const float t = std::clamp(resolveLength(border->width, basis), 0.0f, style.fontSize);
            Style lineStyle = style;
            if (border->color.isValid())
                lineStyle.color = border->color.rgba();
            // The border lies inside the box and adds nothing to its size: with descent 5 and t 1,
            // the bottom rule starts at y = 4.
            addRule(box, 0, -box.ascent, box.width, t, lineStyle);
            addRule(box, 0, box.descent - t, box.width, t, lineStyle);
            addRule(box, 0, -box.ascent, t, box.height(), lineStyle);
            addRule(box, box.width - t, -box.ascent, t, box.height(), lineStyle);
        }
    }
    // Must be read before inner is moved from below, and shifts with the content.
    if (inner.topAccentAttachment)
        box.topAccentAttachment = lspace + *inner.topAccentAttachment;
    // y grows downwards, so a positive voffset is negated to raise the content; the box's ascent
    // and descent don't follow it.
    box.place(std::move(inner), lspace, -voffset);
    return box;
}

// Takes the room of its content and draws nothing.
Box layoutPhantom(const MathmlNode& node, const Style& style, LayoutContext& context,
                  const StretchRequest* stretch) {
    const Box inner = layoutRow(node.children, style, context, stretch, &node);
    Box box;
    box.width = inner.width;
    box.ascent = inner.ascent;
    box.descent = inner.descent;
    return box;
}

} // namespace noravi::math
