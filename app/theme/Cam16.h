#pragma once

#include "app/theme/ColorMath.h"

#include <QRgb>

namespace noravi {

// The surroundings under which a colour is seen; CAM16 appearance depends on them.
struct ViewingConditions {
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    colormath::Vec3 rgbD{};
    double fl = 0;
    double fLRoot = 0;
    double z = 0;

    static ViewingConditions make(const colormath::Vec3& whitePoint, double adaptingLuminance,
                                  double backgroundLstar, double surround, bool discountingIlluminant);
    // sRGB white, an average surround and a mid-grey background: the conditions HCT is defined in.
    static const ViewingConditions& standard();
};

// The CAM16 appearance of an sRGB colour: hue angle in degrees, chroma and lightness J.
struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;

    static Cam16 fromArgb(QRgb argb, const ViewingConditions& conditions = ViewingConditions::standard());
};

} // namespace noravi
