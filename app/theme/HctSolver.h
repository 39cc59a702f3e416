#pragma once

#include <QRgb>

namespace noravi {

// The sRGB colour with the given CAM16 hue (degrees), L* tone and the CAM16 chroma closest to the one
// asked for: the exact chroma when sRGB has it at that hue and tone, else the most it has.
QRgb solveHctToArgb(double hueDegrees, double chroma, double lstar);

} // namespace noravi
