#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace noravi::math {

class Formula;

// Paints a formula with the left end of its baseline at `origin`, in `color` wherever the formula sets
// none of its own. Rules are snapped to whole device pixels (at least one) so fraction bars stay crisp at
// any device pixel ratio; the painter's transform is taken into account.
void paintFormula(QPainter& painter, const Formula& formula, QPointF origin, const QColor& color);

} // namespace noravi::math
