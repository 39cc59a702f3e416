#pragma once

#include <QPainterPath>
#include <QRgb>

class QPainter;

namespace noravi::math {

// Fills an outline (a stretched delimiter, a radical sign) through a cache of its antialiased pictures,
// like a glyph cache: the same outline at the same scale, colour and sub-pixel offset is rasterised once
// and blended at whole device pixels afterwards, which gives the same pixels as filling it again.
// Painters this cannot reproduce exactly (rotated, not source-over, translucent) get a plain fill.
void fillOutline(QPainter& painter, const QPainterPath& path, QPointF origin, QRgb color);

} // namespace noravi::math
