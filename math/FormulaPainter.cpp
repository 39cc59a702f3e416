#include "math/FormulaPainter.h"

#include "math/Formula.h"
#include "math/PathMaskCache.h"

#include <QGlyphRun>
#include <QPainter>
#include <cmath>
#include <optional>

namespace noravi::math {
namespace {

// Rounds a rule's edges to device pixels, keeping it at least one device pixel thick.
QRectF snapRule(const QRectF& rect, const QTransform& device) {
    // The device length of a logical unit step along each axis, so the scale comes out positive.
    const qreal sx = std::hypot(device.m11(), device.m12());
    const qreal sy = std::hypot(device.m21(), device.m22());
    // Under rotation the edges do not run along pixel rows, and a zero scale could not be divided
    // out below.
    if (sx <= 0 || sy <= 0 || device.isRotating())
        return rect;
    auto snap = [](qreal low, qreal high, qreal scale, qreal offset) {
        qreal a = std::round(low * scale + offset);
        qreal b = std::round(high * scale + offset);
        // Both edges may round to the same pixel: at scale 1 and offset 0, 10.1 and 10.4 both give
        // 10. The pixel holding the middle, 10.25, is then filled, from 10 to 11.
        if (b - a < 1) {
            const qreal middle = (low + high) / 2 * scale + offset;
            a = std::floor(middle);
            b = a + 1;
        }
        return std::pair{(a - offset) / scale, (b - offset) / scale};
    };
    const auto [left, right] = snap(rect.left(), rect.right(), sx, device.dx());
    const auto [top, bottom] = snap(rect.top(), rect.bottom(), sy, device.dy());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Glyph baselines on whole device pixels: with the font's vertical hinting, the horizontal strokes of =, −
// and ≤ then cover whole pixels, as in the browser, instead of two half-inked rows.
QGlyphRun snapBaselines(const QGlyphRun& run, QPointF origin, const QTransform& device) {
    if (device.isRotating() || device.m22() <= 0)
        return run;
    QList<QPointF> positions = run.positions();
    for (QPointF& position : positions) {
        // The origin is added for rounding and taken off again, as drawGlyphRun() adds it itself.
        // At scale 2 with no offset, a baseline at 7.3 maps to 14.6, rounds to 15 and returns as
        // 7.5.
        const qreal y = (origin.y() + position.y()) * device.m22() + device.dy();
        position.setY((std::round(y) - device.dy()) / device.m22() - origin.y());
    }
    QGlyphRun snapped = run;
    snapped.setPositions(positions);
    return snapped;
}

// The part of the painter's coordinates it can reach (its device, within its clip; an image's size counted
// generously whatever its pixel ratio), with a margin for antialiasing and hinting, moved to the formula's
// coordinates; none when it cannot tell.
std::optional<QRectF> reachable(const QPainter& painter, QPointF origin) {
    const QPaintDevice* device = painter.device();
    const QTransform transform = painter.deviceTransform();
    if (!device || !transform.isInvertible())
        return std::nullopt;
    constexpr qreal marginPixels = 2;
    QRectF area = transform.inverted().mapRect(
        QRectF(-marginPixels, -marginPixels, device->width() * device->devicePixelRatioF() + 2 * marginPixels,
               device->height() * device->devicePixelRatioF() + 2 * marginPixels));
    if (painter.hasClipping())
        area = area.intersected(
            painter.clipBoundingRect().adjusted(-marginPixels, -marginPixels, marginPixels, marginPixels));
    return area.translated(-origin);
}

// Widens a pen to at least one device pixel, using the square root of the determinant as the
// average scale: at scale 2 a width of 0.3 becomes 0.5. A transform that collapses to zero area
// leaves the width alone.
qreal minimumPen(qreal width, const QTransform& device) {
    const qreal scale = std::sqrt(std::abs(device.determinant()));
    return scale > 0 ? std::max(width, 1 / scale) : width;
}

} // namespace

void paintFormula(QPainter& painter, const Formula& formula, QPointF origin, const QColor& color) {
    if (formula.isError())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRgb defaultColor = color.rgba();
    // Setting a pen builds one; runs of one colour keep the last. 0 is none (a transparent pen is set anew).
    QRgb glyphPen = 0;
    // A tile of a long formula, or a window that shows part of it, draws only what meets it.
    const std::optional<QRectF> area = reachable(painter, origin);
    for (const Formula::Operation& operation : formula.operations()) {
        if (area && !operation.ink.isNull() && !area->intersects(operation.ink))
            continue;
        const QColor paint = QColor::fromRgba(operation.color.value_or(defaultColor));
        if (const auto* glyphs = std::get_if<Formula::Glyphs>(&operation.shape)) {
            if (glyphPen != paint.rgba() || qAlpha(glyphPen) == 0) {
                painter.setPen(paint);
                glyphPen = paint.rgba();
            }
            const QGlyphRun run = snapBaselines(glyphs->run, origin, painter.deviceTransform());
            painter.drawGlyphRun(origin, run);
            if (!glyphs->shadow.isNull())
                painter.drawGlyphRun(origin + glyphs->shadow, run);
        } else if (const auto* rule = std::get_if<Formula::Rule>(&operation.shape)) {
            const QTransform device = painter.deviceTransform();
            painter.fillRect(snapRule(rule->rect.translated(origin), device), paint);
        } else if (const auto* line = std::get_if<Formula::Line>(&operation.shape)) {
            QPen pen(paint, minimumPen(line->width, painter.deviceTransform()));
            pen.setCapStyle(Qt::FlatCap);
            if (line->dashed)
                pen.setDashPattern({4, 3});
            painter.setPen(pen);
            glyphPen = 0;
            painter.drawLine(line->line.translated(origin));
        } else if (const auto* path = std::get_if<Formula::Path>(&operation.shape);
                   path && path->width <= 0) {
            fillOutline(painter, path->path, origin, paint.rgba());
        } else if (const auto* path = std::get_if<Formula::Path>(&operation.shape)) {
            QPen pen(paint, minimumPen(path->width, painter.deviceTransform()));
            painter.setPen(pen);
            glyphPen = 0;
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path->path.translated(origin));
        }
    }
    painter.restore();
}

} // namespace noravi::math
