/*
 * Switches the whole set of colours when the chosen theme changes, and tells QML once the new set
 * is complete.
 */
#include "app/theme/Theme.h"

#include "app/theme/ThemeRoles.h"

namespace noravi {

Theme::Theme(QObject* parent) : QObject(parent) {
    apply(ThemeKind::Light);
}

void Theme::setTheme(const QString& key) {
    const ThemeKind kind = themeKindFromKey(key);
    // Compared after parsing, so an unknown key while light is active changes nothing and emits
    // nothing.
    if (kind == kind_)
        return;
    apply(kind);
    emit themeChanged();
}

void Theme::apply(ThemeKind kind) {
    kind_ = kind;
    switch (kind) {
    case ThemeKind::Dark:
        scheme_ = darkTonalSpotScheme(kSeed);
        break;
    case ThemeKind::HighContrast:
        scheme_ = highContrastLightTonalSpotScheme(kSeed);
        break;
    case ThemeKind::Light:
        scheme_ = lightTonalSpotScheme(kSeed);
        break;
    }
    // Emptied first so that no name from the previous theme survives.
    roles_.clear();
    const QMap<QString, QRgb> roles = themeRoles(kind);
    for (auto it = roles.begin(); it != roles.end(); ++it)
        roles_.insert(it.key(), QColor::fromRgba(it.value()));
}

} // namespace noravi
