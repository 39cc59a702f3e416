#pragma once

#include <QRgb>

namespace noravi {

// WCAG 2.x relative luminance of an sRGB colour (its alpha ignored), 0 for black to 1 for white.
double relativeLuminance(QRgb colour);

// `over` painted on `under` with its alpha; the result is as opaque as `under`.
QRgb composited(QRgb over, QRgb under);

// WCAG 2.x contrast ratio of a foreground painted on an opaque background, from 1 to 21.
double contrastRatio(QRgb foreground, QRgb background);

} // namespace noravi
