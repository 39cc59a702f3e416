/*
 * Produces the named colours that the screens paint with, for one theme. A table holds a row per
 * name with an entry for each theme; an entry is either a finished ARGB value, possible only in
 * light, or a tone of one of the palettes grown from the seed. Asking for a theme walks the whole
 * table, so every theme yields the same set of names. The map is built anew on each call.
 */
#include "app/theme/ThemeRoles.h"

#include "app/theme/ColorScheme.h"
#include "app/theme/Theme.h"

#include <variant>

namespace noravi {
namespace {

// The secondary palette has no entry, since no row uses it; adding one takes an enumerator here
// and a case in colourOf.
enum class Palette { Primary, Tertiary, Neutral, NeutralVariant, Error };

// A role as a tone of one palette, optionally translucent.
struct Tone {
    Palette palette;
    double tone;
    // From 0 to 255, and it replaces the alpha of the palette colour: 0x61 is 97, about 38
    // percent.
    int alpha = 255;
};

struct RoleRow {
    const char* name;
    // Either a literal ARGB, which brings its own alpha, or a tone. A variant cannot be filled
    // from a bare brace pair, so the table writes Tone{N, 10} in this column and just {N, 90} in
    // the other two.
    std::variant<QRgb, Tone> light;
    Tone dark;
    Tone highContrast;
};

constexpr Palette P = Palette::Primary;
constexpr Palette T = Palette::Tertiary;
constexpr Palette N = Palette::Neutral;
constexpr Palette V = Palette::NeutralVariant;
constexpr Palette E = Palette::Error;

// Light values are those of the screens; dark surfaces rise from tone 6 (the window) to 24, so every text
// tone there is 70 or more (4.5:1 at least); high-contrast surfaces stay between tones 88 and 100, so every
// text tone there is 28 or less (7:1) and every control or outline 52 or less (3:1).
const RoleRow kRows[] = {
    // The accent: the seed in light, the primary palette elsewhere. `seed` is the name the screens use.
    {"seed", Theme::kSeed, {P, 80}, {P, 25}},
    {"accent", Theme::kSeed, {P, 80}, {P, 25}},
    {"background", Theme::kBackground, {N, 6}, {N, 100}},
    {"onSurface", Tone{N, 10}, {N, 90}, {N, 0}},
    {"bodyText", Tone{N, 10}, {N, 90}, {N, 0}},

    {"textTitle", 0xFF1C1F1Eu, {N, 92}, {N, 0}},
    {"textPrimary", 0xFF282B2Au, {N, 90}, {N, 5}},
    {"textStrong", 0xFF2F3332u, {N, 90}, {N, 5}},
    {"textRow", 0xFF3F4342u, {N, 87}, {N, 10}},
    {"textBody", 0xFF4A4F4Du, {V, 85}, {V, 15}},
    {"textMuted", 0xFF6B706Eu, {V, 80}, {V, 20}},
    {"textSecondary", 0xFF858A88u, {V, 75}, {V, 22}},
    {"placeholder", 0xFF9A9F9Du, {V, 70}, {V, 25}},
    {"textFaint", 0xFFAEB3B1u, {V, 70}, {V, 25}},
    {"textFainter", 0xFFA7ACAAu, {V, 70}, {V, 25}},
    {"textDisabled", 0x611C1F1Eu, {N, 90, 0x61}, {V, 28}},
    {"textOnAccent", 0xFFFFFFFFu, {P, 20}, {N, 100}},
    {"danger", 0xFFB3261Eu, {E, 80}, {E, 25}},

    {"iconQuiet", 0xFF5F6462u, {V, 80}, {V, 22}},
    {"iconFaint", 0xFFA3A8A6u, {V, 60}, {V, 40}},
    {"typingDot", 0xFFB8CCC7u, {V, 40}, {V, 50}},

    {"surface", 0xFFFFFFFFu, {N, 12}, {N, 100}},
    {"surfaceSoft", 0xFFFAFBFBu, {N, 10}, {N, 98}},
    {"sidebarBackground", 0xFFF8F9F9u, {N, 10}, {N, 98}},
    {"tileBackground", 0xFFF0F2F1u, {N, 17}, {N, 94}},
    {"tableHeader", 0xFFF3F5F4u, {N, 17}, {N, 94}},
    {"accentTile", 0xFFE3F0ECu, {P, 25}, {P, 92}},
    {"attachmentTile", 0xFFEAF4F1u, {P, 25}, {P, 92}},
    {"userBubble", 0xFFF0F3F2u, {N, 17}, {N, 94}},
    {"selectedRow", 0xFFE4EFEBu, {P, 25}, {P, 90}},
    {"hoverFill", 0xFFF1F3F2u, {N, 17}, {N, 94}},
    {"pressedFill", 0xFFE9ECEBu, {N, 22}, {N, 90}},
    {"buttonFill", 0xFFEFF2F1u, {N, 17}, {N, 94}},
    {"buttonPressed", 0xFFE3E7E5u, {N, 24}, {N, 88}},
    {"entryPressed", 0xFFECEFEEu, {N, 22}, {N, 90}},
    {"accentHover", 0x120D745Fu, {P, 80, 0x14}, {P, 25, 0x14}},
    {"accentPressed", 0x1F0D745Fu, {P, 80, 0x1F}, {P, 25, 0x1F}},
    {"selection", 0xFFB4D8CFu, {P, 30}, {P, 80}},
    {"searchMark", 0xFFFCE8A4u, {T, 30}, {T, 85}},
    {"dropOverlay", 0xF5F7FBFAu, {N, 6, 0xF5}, {N, 100, 0xF5}},
    {"brandDark", 0xFF064D41u, {P, 20}, {P, 20}},
    {"textOnBrandDark", 0xFFD3E4DFu, {P, 90}, {N, 100}},
    {"textOnAvatar", 0xFFFFFFFFu, {P, 90}, {N, 100}},
    {"statusDot", 0xFF2BB673u, {P, 70}, {P, 45}},
    {"noticeBackground", 0xFF2F3332u, {N, 90}, {N, 10}},
    {"tooltipBackground", 0xE62F3332u, {N, 90, 0xE6}, {N, 10}},
    {"textOnNotice", 0xFFF1F4F2u, {N, 20}, {N, 100}},
    {"noticeAction", 0xFF8FD8C4u, {P, 30}, {P, 80}},
    {"scrim", 0x59141A18u, {N, 0, 0x99}, {N, 0, 0x66}},
    {"shadow", 0xFF000000u, {N, 0}, {N, 0}},

    {"divider", 0xFFE8EBEAu, {N, 20}, {V, 60}},
    {"border", 0xFFE3E6E5u, {V, 30}, {V, 45}},
    {"borderInput", 0xFFE1E6E4u, {V, 35}, {V, 40}},
    {"borderHover", 0xFFCDD3D1u, {V, 50}, {V, 30}},
};

QRgb colourOf(const Tone& tone, const TonalSpotPalettes& palettes) {
    // Neutral is the starting value, so the pointer is valid even for an enumerator with no case
    // of its own.
    const TonalPalette* palette = &palettes.neutral;
    switch (tone.palette) {
    case Palette::Primary:
        palette = &palettes.primary;
        break;
    case Palette::Tertiary:
        palette = &palettes.tertiary;
        break;
    case Palette::NeutralVariant:
        palette = &palettes.neutralVariant;
        break;
    case Palette::Error:
        palette = &palettes.error;
        break;
    case Palette::Neutral:
        break;
    }
    const QRgb opaque = palette->tone(tone.tone);
    // For example, {N, 6, 0xF5} takes neutral tone 6 and returns it with alpha 245; without a
    // third value the alpha is 255 and the colour opaque.
    return qRgba(qRed(opaque), qGreen(opaque), qBlue(opaque), tone.alpha);
}

} // namespace

QMap<QString, QRgb> themeRoles(ThemeKind kind) {
    // Built once per call and shared by all rows. In light only onSurface and bodyText need it,
    // the other rows being literals.
    const TonalSpotPalettes palettes(Theme::kSeed);
    QMap<QString, QRgb> roles;
    for (const RoleRow& row : kRows) {
        QRgb colour = 0;
        // Any kind but these two falls to the light column, the only one that has to ask which
        // alternative the row holds. The std::get is reached only after get_if has found no
        // literal, so it does not throw.
        if (kind == ThemeKind::Dark)
            colour = colourOf(row.dark, palettes);
        else if (kind == ThemeKind::HighContrast)
            colour = colourOf(row.highContrast, palettes);
        else if (const QRgb* literal = std::get_if<QRgb>(&row.light))
            colour = *literal;
        else
            colour = colourOf(std::get<Tone>(row.light), palettes);
        // Inserting a name again replaces its value, so a repeated row would silently win over the
        // earlier one.
        roles.insert(QString::fromLatin1(row.name), colour);
    }
    return roles;
}

} // namespace noravi
