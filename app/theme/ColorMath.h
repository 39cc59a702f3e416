#pragma once

#include <QRgb>
#include <array>

// sRGB, linear RGB, XYZ (D65, Y in 0..100) and L*: the conversions that CAM16 and HCT are built on.
namespace noravi::colormath {

using Vec3 = std::array<double, 3>;

inline constexpr Vec3 kWhitePointD65 = {95.047, 100.0, 108.883};

// Rounds halves up, as the reference implementation does; std::round would send -0.5 to -1.
int roundHalfUp(double value);
double signum(double value);
double lerp(double start, double stop, double amount);
double sanitizeDegrees(double degrees);

// One 8-bit sRGB channel to linear light in 0..100, and back (clamped to 0..255).
double linearized(int component);
int delinearized(double linear);
// Like delinearized, unrounded and unclamped, in 0..255.
double trueDelinearized(double linear);

QRgb argbFromRgb(int red, int green, int blue);
QRgb argbFromLinrgb(const Vec3& linrgb);
QRgb argbFromXyz(const Vec3& xyz);
Vec3 xyzFromArgb(QRgb argb);

double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(QRgb argb);
// The grey of that lightness.
QRgb argbFromLstar(double lstar);

Vec3 matrixMultiply(const Vec3& row, const std::array<Vec3, 3>& matrix);

} // namespace noravi::colormath
