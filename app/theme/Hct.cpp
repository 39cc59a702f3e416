/*
 * Builds a colour from an ARGB value alone, measuring hue, chroma and tone from it.
 */
#include "app/theme/Hct.h"

#include "app/theme/Cam16.h"
#include "app/theme/ColorMath.h"
#include "app/theme/HctSolver.h"

namespace noravi {

Hct::Hct(QRgb argb) : argb_(argb) {
    const Cam16 cam = Cam16::fromArgb(argb_);
    hue_ = cam.hue;
    chroma_ = cam.chroma;
    tone_ = colormath::lstarFromArgb(argb_);
}

Hct Hct::from(double hue, double chroma, double tone) {
    // The result's chroma() may be lower than the one asked for.
    return Hct(solveHctToArgb(hue, chroma, tone));
}

Hct Hct::fromArgb(QRgb argb) {
    return Hct(argb);
}

} // namespace noravi
