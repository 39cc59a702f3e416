/*
 * Turns one seed colour into a whole light scheme. Only the CAM16 hue of the seed is used: five
 * palettes are made from that hue and one, for errors, from constants, and the roles are then read
 * off them. No state is kept, so the same seed gives the same scheme.
 */
#include "app/theme/ColorScheme.h"

#include "app/theme/ColorMath.h"
#include "app/theme/Hct.h"
#include "app/theme/TonalPalette.h"

namespace noravi {

// Contrast between two roles depends on their tones alone, and at standard contrast every light role's
// tone already meets the ratio its background asks for, so the contrast adjustment never moves a tone
// here: each role is its palette at a fixed tone.
ColorScheme lightTonalSpotScheme(QRgb seed) {
    // The seed's chroma and tone are dropped here, so primary is usually not the seed itself.
    const double hue = Hct::fromArgb(seed).hue();
    const TonalPalette primary(hue, 36.0);
    const TonalPalette secondary(hue, 16.0);
    // A seed hue of 330 gives 390, past the full circle, so the sum is brought back to 30.
    const TonalPalette tertiary(colormath::sanitizeDegrees(hue + 60.0), 24.0);
    const TonalPalette neutral(hue, 6.0);
    const TonalPalette neutralVariant(hue, 8.0);
    const TonalPalette error(25.0, 84.0);

    ColorScheme s;
    // Tone 40 has a luminance of about 11.25 and tone 100 one of 100, so onPrimary on primary
    // contrasts (100 + 5) / (11.25 + 5), about 6.5.
    s.primary = primary.tone(40);
    s.onPrimary = primary.tone(100);
    s.primaryContainer = primary.tone(90);
    s.onPrimaryContainer = primary.tone(30);
    s.inversePrimary = primary.tone(80);
    s.primaryFixed = primary.tone(90);
    s.primaryFixedDim = primary.tone(80);
    s.onPrimaryFixed = primary.tone(10);
    s.onPrimaryFixedVariant = primary.tone(30);

    s.secondary = secondary.tone(40);
    s.onSecondary = secondary.tone(100);
    s.secondaryContainer = secondary.tone(90);
    s.onSecondaryContainer = secondary.tone(30);
    s.secondaryFixed = secondary.tone(90);
    s.secondaryFixedDim = secondary.tone(80);
    s.onSecondaryFixed = secondary.tone(10);
    s.onSecondaryFixedVariant = secondary.tone(30);

    s.tertiary = tertiary.tone(40);
    s.onTertiary = tertiary.tone(100);
    s.tertiaryContainer = tertiary.tone(90);
    s.onTertiaryContainer = tertiary.tone(30);
    s.tertiaryFixed = tertiary.tone(90);
    s.tertiaryFixedDim = tertiary.tone(80);
    s.onTertiaryFixed = tertiary.tone(10);
    s.onTertiaryFixedVariant = tertiary.tone(30);

    s.error = error.tone(40);
    s.onError = error.tone(100);
    s.errorContainer = error.tone(90);
    s.onErrorContainer = error.tone(30);

    s.surface = neutral.tone(98);
    s.onSurface = neutral.tone(10);
    s.surfaceVariant = neutralVariant.tone(90);
    s.onSurfaceVariant = neutralVariant.tone(30);
    s.surfaceDim = neutral.tone(87);
    s.surfaceBright = neutral.tone(98);
    // Lighter than surface itself (100 against 98); the containers after it darken by steps to 90.
    s.surfaceContainerLowest = neutral.tone(100);
    s.surfaceContainerLow = neutral.tone(96);
    s.surfaceContainer = neutral.tone(94);
    s.surfaceContainerHigh = neutral.tone(92);
    s.surfaceContainerHighest = neutral.tone(90);
    s.inverseSurface = neutral.tone(20);
    s.inverseOnSurface = neutral.tone(95);
    s.outline = neutralVariant.tone(50);
    s.outlineVariant = neutralVariant.tone(80);
    // Tone 0 is black whatever the hue and chroma.
    s.shadow = neutral.tone(0);
    s.scrim = neutral.tone(0);
    s.surfaceTint = primary.tone(40);
    return s;
}

} // namespace noravi
