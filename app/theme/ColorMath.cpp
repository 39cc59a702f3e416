/*
 * Converts between packed sRGB, linear RGB, XYZ and L*. Packed channels run from 0 to 255, the
 * other scales from 0 to about 100. Alpha is ignored on the way in and set to opaque on the way
 * out, and values outside the sRGB range are clamped per channel only when packed.
 */
#include "app/theme/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace noravi::colormath {

namespace {

constexpr std::array<Vec3, 3> kSrgbToXyz = {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

// Inverse of the table above; changing one without the other breaks the round trip.
constexpr std::array<Vec3, 3> kXyzToSrgb = {{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};

// Both branches of labF meet here at 6/29, about 0.207, so the curve has no jump; labInvf tests
// the cube to switch at the same point.
constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

double labF(double t) {
    if (t > kLabEpsilon) {
        return std::pow(t, 1.0 / 3.0);
    }
    return (kLabKappa * t + 16) / 116;
}

double labInvf(double ft) {
    const double ft3 = ft * ft * ft;
    if (ft3 > kLabEpsilon) {
        return ft3;
    }
    return (116 * ft - 16) / kLabKappa;
}

} // namespace

int roundHalfUp(double value) {
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
    // -3.
    return static_cast<int>(std::floor(value + 0.5));
}

double signum(double value) {
    if (value < 0) {
        return -1;
    }
    return value == 0 ? 0 : 1;
}

double lerp(double start, double stop, double amount) {
    return (1.0 - amount) * start + amount * stop;
}

double sanitizeDegrees(double degrees) {
    // fmod keeps the sign, so -30 stays -30 and needs the extra turn to become 330.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0) {
        degrees += 360.0;
    }
    return degrees;
}

double linearized(int component) {
    const double normalized = component / 255.0;
    if (normalized <= 0.040449936) {
        return normalized / 12.92 * 100.0;
    }
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double trueDelinearized(double linear) {
    const double normalized = linear / 100.0;
    double delinearized = 0.0;
    // Negative input also takes this straight branch, which keeps it away from pow; delinearized
    // later clamps it to 0.
    if (normalized <= 0.0031308) {
        delinearized = normalized * 12.92;
    } else {
        delinearized = 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    }
    return delinearized * 255.0;
}

int delinearized(double linear) {
    return std::clamp(roundHalfUp(trueDelinearized(linear)), 0, 255);
}

QRgb argbFromRgb(int red, int green, int blue) {
    // The mask wraps and does not clamp: 256 would become 0, so channels must already be in range.
    return qRgba(red & 0xFF, green & 0xFF, blue & 0xFF, 0xFF);
}

QRgb argbFromLinrgb(const Vec3& linrgb) {
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

QRgb argbFromXyz(const Vec3& xyz) {
    return argbFromLinrgb(matrixMultiply(xyz, kXyzToSrgb));
}

Vec3 xyzFromArgb(QRgb argb) {
    return matrixMultiply({linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))},
                          kSrgbToXyz);
}

double yFromLstar(double lstar) {
    // For an L* of 50, 66/116 is about 0.569 and its cube 0.184, so Y is about 18.4.
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(QRgb argb) {
    return 116.0 * labF(xyzFromArgb(argb)[1] / 100.0) - 16.0;
}

QRgb argbFromLstar(double lstar) {
    // The Y weights add up to 1, so a grey's linear channels equal its Y. An L* of 50 gives 119 in
    // each channel.
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

Vec3 matrixMultiply(const Vec3& row, const std::array<Vec3, 3>& matrix) {
    Vec3 result{};
    for (int i = 0; i < 3; ++i) {
        // Each result is the vector times one matrix row, so a transposed table would give wrong
        // colours.
        result[i] = row[0] * matrix[i][0] + row[1] * matrix[i][1] + row[2] * matrix[i][2];
    }
    return result;
}

} // namespace noravi::colormath
