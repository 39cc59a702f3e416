#include "app/theme/Theme.h"

#include <QQmlEngine>

namespace noravi {

Theme::Theme(QObject* parent) : QObject(parent), scheme_(lightTonalSpotScheme(kSeed)) {
}

void registerThemeSingleton() {
    // The engine owns what the factory returns, so each engine's instance lives exactly as long as it.
    qmlRegisterSingletonType<Theme>("Noravi", 1, 0, "Theme",
                                    [](QQmlEngine*, QJSEngine*) -> QObject* { return new Theme; });
}

} // namespace noravi
