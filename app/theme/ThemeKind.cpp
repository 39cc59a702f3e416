/*
 * Converts between a theme and its stored text; both functions must use the same strings for a
 * choice to survive a round trip.
 */
#include "app/theme/ThemeKind.h"

namespace noravi {

QString themeKey(ThemeKind kind) {
    switch (kind) {
    case ThemeKind::Dark:
        return QStringLiteral("dark");
    case ThemeKind::HighContrast:
        return QStringLiteral("high-contrast");
    case ThemeKind::Light:
        break;
    }
    return QStringLiteral("light");
}

ThemeKind themeKindFromKey(QStringView key) {
    // The match is exact, so "Dark" reads as light.
    if (key == u"dark")
        return ThemeKind::Dark;
    if (key == u"high-contrast")
        return ThemeKind::HighContrast;
    return ThemeKind::Light;
}

} // namespace noravi
