/*
 * Computes the CAM16 hue, chroma and lightness of an sRGB colour. ViewingConditions::make works
 * out what depends on the surroundings alone, and Cam16::fromArgb applies it to a colour: cone
 * responses, white adaptation, compression, then opponent channels. The matrix, the 0.42 exponent
 * and the 400 and 27.13 constants appear in both and must stay equal, because a colour's
 * achromatic response is divided by the white's.
 */
#include "app/theme/Cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace noravi {

using colormath::signum;

ViewingConditions ViewingConditions::make(const colormath::Vec3& whitePoint, double adaptingLuminance,
                                          double backgroundLstar, double surround,
                                          bool discountingIlluminant) {
    const auto& xyz = whitePoint;
    const double rW = xyz[0] * 0.401288 + xyz[1] * 0.650173 + xyz[2] * -0.051461;
    const double gW = xyz[0] * -0.250268 + xyz[1] * 1.204414 + xyz[2] * 0.045854;
    const double bW = xyz[0] * -0.002079 + xyz[1] * 0.048952 + xyz[2] * 0.953127;
    // A surround of 0 to 2 gives f from 0.8 to 1.0. The two pieces for c meet at 0.59 where f is
    // 0.9; the standard surround of 2 gives 0.69.
    const double f = 0.8 + surround / 10.0;
    const double c = f >= 0.9 ? colormath::lerp(0.59, 0.69, (f - 0.9) * 10.0)
                              : colormath::lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d =
        discountingIlluminant ? 1.0 : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    // With d at 1 the white is scaled to 100 in each channel; with d at 0 the factors are 1 and
    // nothing adapts.
    const colormath::Vec3 rgbD = {
        d * (100.0 / rW) + 1.0 - d,
        d * (100.0 / gW) + 1.0 - d,
        d * (100.0 / bW) + 1.0 - d,
    };
    // k4 fades the linear term out as light grows. At the standard luminance of about 11.7 it is
    // almost zero, and fl is about 0.39 from the cube root.
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    // Needs a background lighter than black: as n nears 0, nbb grows without limit.
    const double n = colormath::yFromLstar(backgroundLstar) / whitePoint[1];
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);
    const colormath::Vec3 factors = {
        std::pow((fl * rgbD[0] * rW) / 100.0, 0.42),
        std::pow((fl * rgbD[1] * gW) / 100.0, 0.42),
        std::pow((fl * rgbD[2] * bW) / 100.0, 0.42),
    };
    colormath::Vec3 rgbA{};
    for (int i = 0; i < 3; ++i) {
        rgbA[i] = (400.0 * factors[i]) / (factors[i] + 27.13);
    }
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    // Filled by position, so the order must follow the struct: nbb also serves as ncb, and f as
    // nc.
    return {n, aw, nbb, nbb, c, f, rgbD, fl, std::pow(fl, 0.25), z};
}

const ViewingConditions& ViewingConditions::standard() {
    static const ViewingConditions conditions =
        make(colormath::kWhitePointD65, (200.0 / std::numbers::pi) * colormath::yFromLstar(50.0) / 100.0,
             50.0, 2.0, false);
    return conditions;
}

Cam16 Cam16::fromArgb(QRgb argb, const ViewingConditions& vc) {
    const colormath::Vec3 xyz = colormath::xyzFromArgb(argb);
    const double x = xyz[0];
    const double y = xyz[1];
    const double z = xyz[2];

    const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
    const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
    const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;

    const double rD = vc.rgbD[0] * rC;
    const double gD = vc.rgbD[1] * gC;
    const double bD = vc.rgbD[2] * bC;

    // The power takes the absolute value and the sign returns below, since a negative base with a
    // fractional exponent gives NaN.
    const double rAF = std::pow((vc.fl * std::abs(rD)) / 100.0, 0.42);
    const double gAF = std::pow((vc.fl * std::abs(gD)) / 100.0, 0.42);
    const double bAF = std::pow((vc.fl * std::abs(bD)) / 100.0, 0.42);
    const double rA = (signum(rD) * 400.0 * rAF) / (rAF + 27.13);
    const double gA = (signum(gD) * 400.0 * gAF) / (gAF + 27.13);
    const double bA = (signum(bD) * 400.0 * bAF) / (bAF + 27.13);

    // Opponent channels: red-green, yellow-blue, and the achromatic response.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    // The weights 2, 1 and 0.05 match those of aw, so the white point itself gets a J of 100.
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double atanDegrees = (std::atan2(b, a) * 180.0) / std::numbers::pi;
    const double hue = colormath::sanitizeDegrees(atanDegrees);

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);

    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    const double eHue = 0.25 * (std::cos((huePrime * std::numbers::pi) / 180.0 + 2.0) + 3.8);
    const double p1 = (50000.0 / 13.0) * eHue * vc.nc * vc.ncb;
    // For black, u, a and b are all 0; the 0.305 keeps the division defined and chroma comes out
    // as 0.
    const double t = (p1 * std::sqrt(a * a + b * b)) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt(j / 100.0);
    return {hue, chroma, j};
}

} // namespace noravi
