/*
 * Turns one seed colour into a full set of Material 3 roles. The seed supplies only a hue for the
 * palettes; a table of tones, one per scheme, then picks a shade from a palette for each role. The
 * three public functions differ in nothing but that table, and they hand it with the seed to one
 * shared function that builds the palettes and fills in the roles. Nothing is kept between calls.
 */
#include "app/theme/ColorScheme.h"

#include "app/theme/ColorMath.h"
#include "app/theme/Hct.h"

namespace noravi {
namespace {

// The tone of every role in one scheme.
struct SchemeTones {
    // Tones are L* values from 0 (black) to 100 (white). The tables below name these fields in
    // declaration order, as designated initializers require, and a field left out of a table would
    // become 0, which is black.
    double primary, onPrimary, primaryContainer, onPrimaryContainer, inversePrimary;
    // One group serves both the secondary and the tertiary palette, so those two differ in hue and
    // chroma but not in tone.
    double accent, onAccent, accentContainer, onAccentContainer;
    double error, onError, errorContainer, onErrorContainer;
    double surface, onSurface, surfaceVariant, onSurfaceVariant, surfaceDim, surfaceBright;
    double containerLowest, containerLow, container, containerHigh, containerHighest;
    double inverseSurface, inverseOnSurface, outline, outlineVariant;
};

// Contrast between two roles depends on their tones alone, and each table below already meets the ratio
// its contrast level asks for, so the contrast adjustment never moves a tone: each role is its palette at a
// fixed tone. The fixed roles are the same tones in every scheme.
ColorScheme schemeOf(QRgb seed, const SchemeTones& t) {
    // The seed has no other use here, so two seeds of the same CAM16 hue give the same scheme.
    const TonalSpotPalettes p(seed);

    // Every role starts as 0, transparent black, so one added to ColorScheme without an assignment
    // here would paint nothing.
    ColorScheme s;
    s.primary = p.primary.tone(t.primary);
    s.onPrimary = p.primary.tone(t.onPrimary);
    s.primaryContainer = p.primary.tone(t.primaryContainer);
    s.onPrimaryContainer = p.primary.tone(t.onPrimaryContainer);
    s.inversePrimary = p.primary.tone(t.inversePrimary);
    // Literal tones instead of table fields keep the fixed roles equal in every scheme. Tone 10 on
    // 90 gives about 13:1, and tone 30 on the dimmer 80 about 5.5:1.
    s.primaryFixed = p.primary.tone(90);
    s.primaryFixedDim = p.primary.tone(80);
    s.onPrimaryFixed = p.primary.tone(10);
    s.onPrimaryFixedVariant = p.primary.tone(30);

    s.secondary = p.secondary.tone(t.accent);
    s.onSecondary = p.secondary.tone(t.onAccent);
    s.secondaryContainer = p.secondary.tone(t.accentContainer);
    s.onSecondaryContainer = p.secondary.tone(t.onAccentContainer);
    s.secondaryFixed = p.secondary.tone(90);
    s.secondaryFixedDim = p.secondary.tone(80);
    s.onSecondaryFixed = p.secondary.tone(10);
    s.onSecondaryFixedVariant = p.secondary.tone(30);

    s.tertiary = p.tertiary.tone(t.accent);
    s.onTertiary = p.tertiary.tone(t.onAccent);
    s.tertiaryContainer = p.tertiary.tone(t.accentContainer);
    s.onTertiaryContainer = p.tertiary.tone(t.onAccentContainer);
    s.tertiaryFixed = p.tertiary.tone(90);
    s.tertiaryFixedDim = p.tertiary.tone(80);
    s.onTertiaryFixed = p.tertiary.tone(10);
    s.onTertiaryFixedVariant = p.tertiary.tone(30);

    s.error = p.error.tone(t.error);
    s.onError = p.error.tone(t.onError);
    s.errorContainer = p.error.tone(t.errorContainer);
    s.onErrorContainer = p.error.tone(t.onErrorContainer);

    s.surface = p.neutral.tone(t.surface);
    s.onSurface = p.neutral.tone(t.onSurface);
    // The variant roles and the outlines use the neutral variant palette, whose chroma of 8
    // against 6 tints them slightly more than the plain surfaces.
    s.surfaceVariant = p.neutralVariant.tone(t.surfaceVariant);
    s.onSurfaceVariant = p.neutralVariant.tone(t.onSurfaceVariant);
    s.surfaceDim = p.neutral.tone(t.surfaceDim);
    s.surfaceBright = p.neutral.tone(t.surfaceBright);
    s.surfaceContainerLowest = p.neutral.tone(t.containerLowest);
    s.surfaceContainerLow = p.neutral.tone(t.containerLow);
    s.surfaceContainer = p.neutral.tone(t.container);
    s.surfaceContainerHigh = p.neutral.tone(t.containerHigh);
    s.surfaceContainerHighest = p.neutral.tone(t.containerHighest);
    s.inverseSurface = p.neutral.tone(t.inverseSurface);
    s.inverseOnSurface = p.neutral.tone(t.inverseOnSurface);
    s.outline = p.neutralVariant.tone(t.outline);
    s.outlineVariant = p.neutralVariant.tone(t.outlineVariant);
    // Tone 0 is black at any hue and chroma, so shadow and scrim do not depend on the seed.
    s.shadow = p.neutral.tone(0);
    s.scrim = p.neutral.tone(0);
    // Copies the finished primary role, so it has to follow that assignment; before it the value
    // would still be 0.
    s.surfaceTint = s.primary;
    return s;
}

} // namespace

// Takes only the hue from the seed and gives each palette a fixed chroma, so a vivid and a dull
// seed of one hue give the same palettes. Members are initialised in declaration order, and
// primary has to stay first because the others read its hue. The tertiary sum can pass 360, hence
// the wrap: a primary hue of 330 gives 390, which is 30 degrees. The error palette ignores the
// seed.
TonalSpotPalettes::TonalSpotPalettes(QRgb seed)
    : primary(Hct::fromArgb(seed).hue(), 36.0), secondary(primary.hue(), 16.0),
      tertiary(colormath::sanitizeDegrees(primary.hue() + 60.0), 24.0), neutral(primary.hue(), 6.0),
      neutralVariant(primary.hue(), 8.0), error(25.0, 84.0) {
}

// White on the primary tone of 40 reaches about 6.5:1, and tone 30 on a container of 90 about
// 7.2:1. Containers get darker as their level rises, from 100 down to 90.
ColorScheme lightTonalSpotScheme(QRgb seed) {
    return schemeOf(seed, {.primary = 40,
                           .onPrimary = 100,
                           .primaryContainer = 90,
                           .onPrimaryContainer = 30,
                           .inversePrimary = 80,
                           .accent = 40,
                           .onAccent = 100,
                           .accentContainer = 90,
                           .onAccentContainer = 30,
                           .error = 40,
                           .onError = 100,
                           .errorContainer = 90,
                           .onErrorContainer = 30,
                           .surface = 98,
                           .onSurface = 10,
                           .surfaceVariant = 90,
                           .onSurfaceVariant = 30,
                           .surfaceDim = 87,
                           .surfaceBright = 98,
                           .containerLowest = 100,
                           .containerLow = 96,
                           .container = 94,
                           .containerHigh = 92,
                           .containerHighest = 90,
                           .inverseSurface = 20,
                           .inverseOnSurface = 95,
                           .outline = 50,
                           .outlineVariant = 80});
}

// Accents turn light and the text on them dark: tone 20 on 80 gives about 7.7:1. Containers get
// lighter as their level rises, from 4 up to 22.
ColorScheme darkTonalSpotScheme(QRgb seed) {
    return schemeOf(seed, {.primary = 80,
                           .onPrimary = 20,
                           .primaryContainer = 30,
                           .onPrimaryContainer = 90,
                           .inversePrimary = 40,
                           .accent = 80,
                           .onAccent = 20,
                           .accentContainer = 30,
                           .onAccentContainer = 90,
                           .error = 80,
                           .onError = 20,
                           .errorContainer = 30,
                           .onErrorContainer = 90,
                           .surface = 6,
                           .onSurface = 90,
                           .surfaceVariant = 30,
                           .onSurfaceVariant = 80,
                           .surfaceDim = 6,
                           .surfaceBright = 24,
                           .containerLowest = 4,
                           .containerLow = 10,
                           .container = 12,
                           .containerHigh = 17,
                           .containerHighest = 22,
                           .inverseSurface = 90,
                           .inverseOnSurface = 20,
                           .outline = 60,
                           .outlineVariant = 30});
}

// Keeps the light surfaces but darkens the accents and their containers so that white stands on
// both: about 11:1 on tone 25 and 8.4:1 on tone 33. The weakest outline pair, tone 40 on the dim
// surface of 80, still has about 3.8:1.
ColorScheme highContrastLightTonalSpotScheme(QRgb seed) {
    return schemeOf(seed, {.primary = 25,
                           .onPrimary = 100,
                           .primaryContainer = 33,
                           .onPrimaryContainer = 100,
                           .inversePrimary = 90,
                           .accent = 25,
                           .onAccent = 100,
                           .accentContainer = 33,
                           .onAccentContainer = 100,
                           .error = 25,
                           .onError = 100,
                           .errorContainer = 33,
                           .onErrorContainer = 100,
                           .surface = 98,
                           .onSurface = 0,
                           .surfaceVariant = 90,
                           .onSurfaceVariant = 15,
                           .surfaceDim = 80,
                           .surfaceBright = 98,
                           .containerLowest = 100,
                           .containerLow = 96,
                           .container = 94,
                           .containerHigh = 92,
                           .containerHighest = 90,
                           .inverseSurface = 20,
                           .inverseOnSurface = 100,
                           .outline = 30,
                           .outlineVariant = 40});
}

} // namespace noravi
