#pragma once

#include "app/theme/TonalPalette.h"

#include <QRgb>

namespace noravi {

// The Material 3 colour roles of one scheme, as opaque ARGB.
struct ColorScheme {
    QRgb primary = 0;
    QRgb onPrimary = 0;
    QRgb primaryContainer = 0;
    QRgb onPrimaryContainer = 0;
    QRgb inversePrimary = 0;
    QRgb primaryFixed = 0;
    QRgb primaryFixedDim = 0;
    QRgb onPrimaryFixed = 0;
    QRgb onPrimaryFixedVariant = 0;

    QRgb secondary = 0;
    QRgb onSecondary = 0;
    QRgb secondaryContainer = 0;
    QRgb onSecondaryContainer = 0;
    QRgb secondaryFixed = 0;
    QRgb secondaryFixedDim = 0;
    QRgb onSecondaryFixed = 0;
    QRgb onSecondaryFixedVariant = 0;

    QRgb tertiary = 0;
    QRgb onTertiary = 0;
    QRgb tertiaryContainer = 0;
    QRgb onTertiaryContainer = 0;
    QRgb tertiaryFixed = 0;
    QRgb tertiaryFixedDim = 0;
    QRgb onTertiaryFixed = 0;
    QRgb onTertiaryFixedVariant = 0;

    QRgb error = 0;
    QRgb onError = 0;
    QRgb errorContainer = 0;
    QRgb onErrorContainer = 0;

    QRgb surface = 0;
    QRgb onSurface = 0;
    QRgb surfaceVariant = 0;
    QRgb onSurfaceVariant = 0;
    QRgb surfaceDim = 0;
    QRgb surfaceBright = 0;
    QRgb surfaceContainerLowest = 0;
    QRgb surfaceContainerLow = 0;
    QRgb surfaceContainer = 0;
    QRgb surfaceContainerHigh = 0;
    QRgb surfaceContainerHighest = 0;
    QRgb inverseSurface = 0;
    QRgb inverseOnSurface = 0;
    QRgb outline = 0;
    QRgb outlineVariant = 0;
    QRgb shadow = 0;
    QRgb scrim = 0;
    QRgb surfaceTint = 0;

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// The palettes of the "tonal spot" variant: a calm primary of the seed's hue, a greyer secondary, a
// tertiary turned 60 degrees, near-neutral surfaces tinted by the seed, and the error red.
struct TonalSpotPalettes {
    explicit TonalSpotPalettes(QRgb seed);

    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;
};

// The light "tonal spot" scheme at standard contrast.
ColorScheme lightTonalSpotScheme(QRgb seed);
// The dark "tonal spot" scheme at standard contrast.
ColorScheme darkTonalSpotScheme(QRgb seed);
// The light "tonal spot" scheme at high contrast: every "on" role at least 7:1 against its container,
// outlines at least 3:1 against the surfaces.
ColorScheme highContrastLightTonalSpotScheme(QRgb seed);

} // namespace noravi
