/*
 * Holds the current theme and serves its colours to QML as a singleton. Choosing a theme by its
 * text replaces three things together, the kind, the scheme and the map of named roles, and one
 * signal then covers every property. The colour getters only convert that stored state, so they
 * agree with each other between changes. The Material roles come from the scheme, while the seed
 * and the background come from the role map, which has its own table of values.
 */
#pragma once

#include "app/theme/ColorScheme.h"
#include "app/theme/ThemeKind.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// The window's colours for QML, in the theme the student chose: the tonal-spot scheme of the accent seed
// for that theme, and the colour of every role the screens paint with (`roles`, by name). `theme` is the
// stored text of the choice; anything but "dark" and "high-contrast" is light.
class Theme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SchemeColors)
    QML_SINGLETON
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged)
    // A plain value to QML, so that a role is read by name: `SchemeColors.roles.textTitle`.
    Q_PROPERTY(QVariant roles READ rolesValue NOTIFY themeChanged)
    Q_PROPERTY(QColor seed READ seed NOTIFY themeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY themeChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY themeChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY themeChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY themeChanged)
    Q_PROPERTY(QColor primaryFixed READ primaryFixed NOTIFY themeChanged)
    Q_PROPERTY(QColor primaryFixedDim READ primaryFixedDim NOTIFY themeChanged)
    Q_PROPERTY(QColor onPrimaryFixed READ onPrimaryFixed NOTIFY themeChanged)
    Q_PROPERTY(QColor onPrimaryFixedVariant READ onPrimaryFixedVariant NOTIFY themeChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY themeChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY themeChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor secondaryFixed READ secondaryFixed NOTIFY themeChanged)
    Q_PROPERTY(QColor secondaryFixedDim READ secondaryFixedDim NOTIFY themeChanged)
    Q_PROPERTY(QColor onSecondaryFixed READ onSecondaryFixed NOTIFY themeChanged)
    Q_PROPERTY(QColor onSecondaryFixedVariant READ onSecondaryFixedVariant NOTIFY themeChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY themeChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY themeChanged)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor tertiaryFixed READ tertiaryFixed NOTIFY themeChanged)
    Q_PROPERTY(QColor tertiaryFixedDim READ tertiaryFixedDim NOTIFY themeChanged)
    Q_PROPERTY(QColor onTertiaryFixed READ onTertiaryFixed NOTIFY themeChanged)
    Q_PROPERTY(QColor onTertiaryFixedVariant READ onTertiaryFixedVariant NOTIFY themeChanged)
    Q_PROPERTY(QColor error READ error NOTIFY themeChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY themeChanged)
    Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY themeChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY themeChanged)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY themeChanged)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY themeChanged)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface NOTIFY themeChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY themeChanged)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY themeChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY themeChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint NOTIFY themeChanged)

public:
    // Opaque, with red 13, green 116 and blue 95. The palettes of every theme are built from it,
    // and it is itself the accent in light. The light accentHover and accentPressed roles repeat
    // its red, green and blue as literals in the role table, so they do not follow a change made
    // here.
    static constexpr QRgb kSeed = 0xFF0D745F;
    // Used for the light window only, and not derived from the seed. Dark and high contrast take
    // neutral tones 6 and 100 instead.
    static constexpr QRgb kBackground = 0xFFFDFDFD;

    explicit Theme(QObject* parent = nullptr);

    // Refers to the member that a theme change overwrites in place, so copy it to keep the colours
    // of the old theme.
    const ColorScheme& scheme() const { return scheme_; }

    // Derived from the kind, not kept as it was set: after setTheme("blue") it returns "light".
    QString theme() const { return themeKey(kind_); }
    // Does nothing when the text means the theme already active; otherwise it replaces all colours
    // and emits themeChanged.
    void setTheme(const QString& key);
    ThemeKind kind() const { return kind_; }
    QVariantMap roles() const { return roles_; }
    // The same map as roles(), wrapped in a QVariant to match the type of the property.
    QVariant rolesValue() const { return roles_; }

    // The accent and the window background of the chosen theme: the seed and 0xFFFDFDFD in light.
    QColor seed() const { return roles_.value(QStringLiteral("seed")).value<QColor>(); }
    // Looked up by name in the role map, so the key has to match a row of the role table; a
    // missing one would give an invalid QColor.
    QColor background() const { return roles_.value(QStringLiteral("background")).value<QColor>(); }
    // This and the getters below convert the stored ARGB on each call, alpha included, so they
    // need no update of their own when the theme changes.
    QColor primary() const { return QColor::fromRgba(scheme_.primary); }
    QColor onPrimary() const { return QColor::fromRgba(scheme_.onPrimary); }
    QColor primaryContainer() const { return QColor::fromRgba(scheme_.primaryContainer); }
    QColor onPrimaryContainer() const { return QColor::fromRgba(scheme_.onPrimaryContainer); }
    // An accent for inverseSurface: in light it is tone 80 on 20, in dark 40 on 90.
    QColor inversePrimary() const { return QColor::fromRgba(scheme_.inversePrimary); }
    // The fixed roles do not change with the theme, as their tones and the seed are both
    // constants.
    QColor primaryFixed() const { return QColor::fromRgba(scheme_.primaryFixed); }
    QColor primaryFixedDim() const { return QColor::fromRgba(scheme_.primaryFixedDim); }
    QColor onPrimaryFixed() const { return QColor::fromRgba(scheme_.onPrimaryFixed); }
    QColor onPrimaryFixedVariant() const { return QColor::fromRgba(scheme_.onPrimaryFixedVariant); }
    QColor secondary() const { return QColor::fromRgba(scheme_.secondary); }
    QColor onSecondary() const { return QColor::fromRgba(scheme_.onSecondary); }
    QColor secondaryContainer() const { return QColor::fromRgba(scheme_.secondaryContainer); }
    QColor onSecondaryContainer() const { return QColor::fromRgba(scheme_.onSecondaryContainer); }
    QColor secondaryFixed() const { return QColor::fromRgba(scheme_.secondaryFixed); }
    QColor secondaryFixedDim() const { return QColor::fromRgba(scheme_.secondaryFixedDim); }
    QColor onSecondaryFixed() const { return QColor::fromRgba(scheme_.onSecondaryFixed); }
    QColor onSecondaryFixedVariant() const { return QColor::fromRgba(scheme_.onSecondaryFixedVariant); }
    QColor tertiary() const { return QColor::fromRgba(scheme_.tertiary); }
    QColor onTertiary() const { return QColor::fromRgba(scheme_.onTertiary); }
    QColor tertiaryContainer() const { return QColor::fromRgba(scheme_.tertiaryContainer); }
    QColor onTertiaryContainer() const { return QColor::fromRgba(scheme_.onTertiaryContainer); }
    QColor tertiaryFixed() const { return QColor::fromRgba(scheme_.tertiaryFixed); }
    QColor tertiaryFixedDim() const { return QColor::fromRgba(scheme_.tertiaryFixedDim); }
    QColor onTertiaryFixed() const { return QColor::fromRgba(scheme_.onTertiaryFixed); }
    QColor onTertiaryFixedVariant() const { return QColor::fromRgba(scheme_.onTertiaryFixedVariant); }
    QColor error() const { return QColor::fromRgba(scheme_.error); }
    QColor onError() const { return QColor::fromRgba(scheme_.onError); }
    QColor errorContainer() const { return QColor::fromRgba(scheme_.errorContainer); }
    QColor onErrorContainer() const { return QColor::fromRgba(scheme_.onErrorContainer); }
    // Not the same colour as roles.surface: in light this is neutral tone 98 and the role is
    // white, in dark the tones are 6 and 12.
    QColor surface() const { return QColor::fromRgba(scheme_.surface); }
    QColor onSurface() const { return QColor::fromRgba(scheme_.onSurface); }
    QColor surfaceVariant() const { return QColor::fromRgba(scheme_.surfaceVariant); }
    QColor onSurfaceVariant() const { return QColor::fromRgba(scheme_.onSurfaceVariant); }
    QColor surfaceDim() const { return QColor::fromRgba(scheme_.surfaceDim); }
    QColor surfaceBright() const { return QColor::fromRgba(scheme_.surfaceBright); }
    // From here to surfaceContainerHighest each step is darker in light (100, 96, 94, 92, 90) and
    // lighter in dark (4, 10, 12, 17, 22).
    QColor surfaceContainerLowest() const { return QColor::fromRgba(scheme_.surfaceContainerLowest); }
    QColor surfaceContainerLow() const { return QColor::fromRgba(scheme_.surfaceContainerLow); }
    QColor surfaceContainer() const { return QColor::fromRgba(scheme_.surfaceContainer); }
    QColor surfaceContainerHigh() const { return QColor::fromRgba(scheme_.surfaceContainerHigh); }
    QColor surfaceContainerHighest() const { return QColor::fromRgba(scheme_.surfaceContainerHighest); }
    QColor inverseSurface() const { return QColor::fromRgba(scheme_.inverseSurface); }
    QColor inverseOnSurface() const { return QColor::fromRgba(scheme_.inverseOnSurface); }
    QColor outline() const { return QColor::fromRgba(scheme_.outline); }
    // Closer to the surface tone than outline in each theme: 80 against 50 in light, 30 against 60
    // in dark, 40 against 30 in high contrast.
    QColor outlineVariant() const { return QColor::fromRgba(scheme_.outlineVariant); }
    QColor shadow() const { return QColor::fromRgba(scheme_.shadow); }
    // Opaque black here, unlike roles.scrim, which carries its own alpha in each theme.
    QColor scrim() const { return QColor::fromRgba(scheme_.scrim); }
    QColor surfaceTint() const { return QColor::fromRgba(scheme_.surfaceTint); }

signals:
    // Emitted after the new kind, scheme and roles are all in place, so a binding that runs on it
    // reads one consistent theme. The constructor does not emit it.
    void themeChanged();

private:
    // Rebuilds everything that depends on the kind, without comparing or signalling. The
    // constructor needs this: the kind is already Light there, so setTheme would return before
    // filling in any colour.
    void apply(ThemeKind kind);

    // Has to agree with scheme_ and roles_, because setTheme skips the rebuild when this alone
    // matches.
    ThemeKind kind_ = ThemeKind::Light;
    ColorScheme scheme_;
    // Role name to a QColor held in a QVariant; seed() and background() take theirs back out by
    // that type.
    QVariantMap roles_;
};

} // namespace noravi
