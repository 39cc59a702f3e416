/*
 * Computes WCAG contrast: channels are made linear and weighted into a luminance, and a
 * translucent foreground is first blended onto its background.
 */
#include "app/theme/Contrast.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace noravi {
namespace {

double linearChannel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(QRgb colour) {
    return 0.2126 * linearChannel(qRed(colour)) + 0.7152 * linearChannel(qGreen(colour)) +
           0.0722 * linearChannel(qBlue(colour));
}

QRgb composited(QRgb over, QRgb under) {
    const int a = qAlpha(over);
    // Adding 127 makes the integer division round to nearest: 255 over 0 at alpha 128 gives 32767
    // / 255, which is 128.
    const auto mix = [a](int top, int bottom) { return (top * a + bottom * (255 - a) + 127) / 255; };
    return qRgba(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)),
                 mix(qBlue(over), qBlue(under)), qAlpha(under));
}

double contrastRatio(QRgb foreground, QRgb background) {
    const double a = relativeLuminance(composited(foreground, background));
    const double b = relativeLuminance(background);
    // Dividing the lighter by the darker keeps the ratio at 1 or more; black on white gives 1.05 /
    // 0.05, or 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace noravi
