/*
 * Gives QML read-only colours taken from a scheme that is computed once, when the object is built.
 * QML reads a property of the singleton SchemeColors, the property calls its getter, and the
 * getter turns a stored QRgb into a QColor. The properties are CONSTANT and nothing here writes
 * scheme_ after construction, so a binding never has to be evaluated again for a colour. A new
 * role needs its property, its getter and a field in the scheme.
 */
#pragma once

#include "app/theme/ColorScheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// The window's colours for QML: the light tonal-spot scheme of the accent seed, the seed itself (the accent
// of the screens) and the window background.
class Theme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SchemeColors)
    QML_SINGLETON
    Q_PROPERTY(QColor seed READ seed CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor primaryFixed READ primaryFixed CONSTANT)
    Q_PROPERTY(QColor primaryFixedDim READ primaryFixedDim CONSTANT)
    Q_PROPERTY(QColor onPrimaryFixed READ onPrimaryFixed CONSTANT)
    Q_PROPERTY(QColor onPrimaryFixedVariant READ onPrimaryFixedVariant CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor secondaryFixed READ secondaryFixed CONSTANT)
    Q_PROPERTY(QColor secondaryFixedDim READ secondaryFixedDim CONSTANT)
    Q_PROPERTY(QColor onSecondaryFixed READ onSecondaryFixed CONSTANT)
    Q_PROPERTY(QColor onSecondaryFixedVariant READ onSecondaryFixedVariant CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiaryFixed READ tertiaryFixed CONSTANT)
    Q_PROPERTY(QColor tertiaryFixedDim READ tertiaryFixedDim CONSTANT)
    Q_PROPERTY(QColor onTertiaryFixed READ onTertiaryFixed CONSTANT)
    Q_PROPERTY(QColor onTertiaryFixedVariant READ onTertiaryFixedVariant CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint CONSTANT)

public:
    // Written as 0xAARRGGBB: opaque, with red 13, green 116 and blue 95. The constructor derives
    // the scheme from it, and only its hue counts there, so a seed of the same CAM16 hue but
    // another lightness gives the same scheme.
    static constexpr QRgb kSeed = 0xFF0D745F;
    // A grey of 253 in each channel, fixed here and not derived from kSeed, so it stays as it is
    // when the seed changes.
    static constexpr QRgb kBackground = 0xFFFDFDFD;

    // The default parent lets the QML engine create the singleton itself, as it needs a
    // constructor that can be called without arguments.
    explicit Theme(QObject* parent = nullptr);

    // Gives C++ code the raw QRgb values without a copy; the reference is good only while this
    // object lives.
    const ColorScheme& scheme() const { return scheme_; }

    // fromRgba keeps the alpha byte of the QRgb, whereas QColor's constructor from a QRgb ignores
    // it and makes the colour opaque. The other getters convert the same way.
    QColor seed() const { return QColor::fromRgba(kSeed); }
    QColor background() const { return QColor::fromRgba(kBackground); }
    QColor primary() const { return QColor::fromRgba(scheme_.primary); }
    QColor onPrimary() const { return QColor::fromRgba(scheme_.onPrimary); }
    QColor primaryContainer() const { return QColor::fromRgba(scheme_.primaryContainer); }
    QColor onPrimaryContainer() const { return QColor::fromRgba(scheme_.onPrimaryContainer); }
    // The primary palette at tone 80, light enough to read on inverseSurface: against tone 20 the
    // contrast is about 7.7.
    QColor inversePrimary() const { return QColor::fromRgba(scheme_.inversePrimary); }
    // Same tone, 90, as primaryContainer in this light scheme, so the two give one colour.
    QColor primaryFixed() const { return QColor::fromRgba(scheme_.primaryFixed); }
    QColor primaryFixedDim() const { return QColor::fromRgba(scheme_.primaryFixedDim); }
    QColor onPrimaryFixed() const { return QColor::fromRgba(scheme_.onPrimaryFixed); }
    QColor onPrimaryFixedVariant() const { return QColor::fromRgba(scheme_.onPrimaryFixedVariant); }
    // The secondary roles keep the seed's hue and repeat the primary tones at chroma 16 instead of
    // 36, which makes them greyer.
    QColor secondary() const { return QColor::fromRgba(scheme_.secondary); }
    QColor onSecondary() const { return QColor::fromRgba(scheme_.onSecondary); }
    QColor secondaryContainer() const { return QColor::fromRgba(scheme_.secondaryContainer); }
    QColor onSecondaryContainer() const { return QColor::fromRgba(scheme_.onSecondaryContainer); }
    QColor secondaryFixed() const { return QColor::fromRgba(scheme_.secondaryFixed); }
    QColor secondaryFixedDim() const { return QColor::fromRgba(scheme_.secondaryFixedDim); }
    QColor onSecondaryFixed() const { return QColor::fromRgba(scheme_.onSecondaryFixed); }
    QColor onSecondaryFixedVariant() const { return QColor::fromRgba(scheme_.onSecondaryFixedVariant); }
    // The tertiary hue lies 60 degrees on from the seed's, so these roles stand apart from the
    // primary ones by hue, not by tone.
    QColor tertiary() const { return QColor::fromRgba(scheme_.tertiary); }
    QColor onTertiary() const { return QColor::fromRgba(scheme_.onTertiary); }
    QColor tertiaryContainer() const { return QColor::fromRgba(scheme_.tertiaryContainer); }
    QColor onTertiaryContainer() const { return QColor::fromRgba(scheme_.onTertiaryContainer); }
    QColor tertiaryFixed() const { return QColor::fromRgba(scheme_.tertiaryFixed); }
    QColor tertiaryFixedDim() const { return QColor::fromRgba(scheme_.tertiaryFixedDim); }
    QColor onTertiaryFixed() const { return QColor::fromRgba(scheme_.onTertiaryFixed); }
    QColor onTertiaryFixedVariant() const { return QColor::fromRgba(scheme_.onTertiaryFixedVariant); }
    // The error roles come from a fixed hue of 25, so changing kSeed leaves them as they are.
    QColor error() const { return QColor::fromRgba(scheme_.error); }
    QColor onError() const { return QColor::fromRgba(scheme_.onError); }
    QColor errorContainer() const { return QColor::fromRgba(scheme_.errorContainer); }
    QColor onErrorContainer() const { return QColor::fromRgba(scheme_.onErrorContainer); }
    // Follows the seed's hue at tone 98, unlike background, which is a constant.
    QColor surface() const { return QColor::fromRgba(scheme_.surface); }
    QColor onSurface() const { return QColor::fromRgba(scheme_.onSurface); }
    QColor surfaceVariant() const { return QColor::fromRgba(scheme_.surfaceVariant); }
    QColor onSurfaceVariant() const { return QColor::fromRgba(scheme_.onSurfaceVariant); }
    QColor surfaceDim() const { return QColor::fromRgba(scheme_.surfaceDim); }
    QColor surfaceBright() const { return QColor::fromRgba(scheme_.surfaceBright); }
    // White: tone 100 leaves no room for chroma, so the seed does not show in it.
    QColor surfaceContainerLowest() const { return QColor::fromRgba(scheme_.surfaceContainerLowest); }
    QColor surfaceContainerLow() const { return QColor::fromRgba(scheme_.surfaceContainerLow); }
    QColor surfaceContainer() const { return QColor::fromRgba(scheme_.surfaceContainer); }
    QColor surfaceContainerHigh() const { return QColor::fromRgba(scheme_.surfaceContainerHigh); }
    QColor surfaceContainerHighest() const { return QColor::fromRgba(scheme_.surfaceContainerHighest); }
    // Tone 20, with inverseOnSurface at 95: a dark area with light content, the reverse of surface
    // and onSurface.
    QColor inverseSurface() const { return QColor::fromRgba(scheme_.inverseSurface); }
    QColor inverseOnSurface() const { return QColor::fromRgba(scheme_.inverseOnSurface); }
    // Stands out more against a surface of tone 98 than outlineVariant does: tone 50 against 80.
    QColor outline() const { return QColor::fromRgba(scheme_.outline); }
    QColor outlineVariant() const { return QColor::fromRgba(scheme_.outlineVariant); }
    QColor shadow() const { return QColor::fromRgba(scheme_.shadow); }
    QColor scrim() const { return QColor::fromRgba(scheme_.scrim); }
    QColor surfaceTint() const { return QColor::fromRgba(scheme_.surfaceTint); }

private:
    // Set in the constructor's initialiser list and read by the getters; changing it later would
    // not reach existing QML bindings, as CONSTANT properties send no change signal.
    ColorScheme scheme_;
};

} // namespace noravi
