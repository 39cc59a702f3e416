#pragma once

#include "math/FontCollection.h"

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace noravi::math {

struct MathmlNode;

struct GlyphItem {
    FontRef font;
    std::uint32_t glyph;
    float size; // pixel size of the font
    QPointF position;
    QPointF shadow; // a second, offset copy (\pmb); (0, 0) for none
};

struct RuleItem {
    QRectF rect;
};

struct LineItem {
    QLineF line;
    float width;
    bool dashed;
};

struct PathItem {
    QPainterPath path;
    float width; // of the stroke; 0 for a filled path
};

// Something to paint, in the coordinates of the box that holds it. A colour of none means the colour
// the formula is painted with.
struct DrawItem {
    std::variant<GlyphItem, RuleItem, LineItem, PathItem> shape;
    std::optional<QRgb> color;
};

struct PlacedBox;

// A laid-out piece of a formula, in pixels. The origin is on the baseline at the left edge; y grows
// downwards, so ink above the baseline has negative y. Children are placed relative to the origin.
struct Box {
    float width = 0;
    float ascent = 0;
    float descent = 0;
    // Overhang of a slanted glyph: scripts use it (superscript shifted right, subscript left).
    float italicCorrection = 0;
    // Where an accent over this box is centred, from the left edge; the middle when none.
    std::optional<float> topAccentAttachment;
    // A single character: TeX places the scripts of a character without the baseline drops of a box.
    bool isCharacter = false;
    // The glyph of a one-glyph box of the math font and its size, for the cut-ins of scripts.
    std::optional<std::uint32_t> glyph;
    float glyphSize = 0;
    const MathmlNode* node = nullptr;
    std::vector<DrawItem> items;
    std::vector<PlacedBox> children;

    float height() const { return ascent + descent; }
    float accentAttachment() const { return topAccentAttachment.value_or(width / 2); }
    void place(Box child, float x, float y);
};

struct PlacedBox {
    float x = 0;
    float y = 0; // baseline offset, down positive
    Box box;
};

inline void Box::place(Box child, float x, float y) {
    children.push_back(PlacedBox{x, y, std::move(child)});
}

} // namespace noravi::math
