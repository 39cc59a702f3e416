#pragma once

#include <QString>
#include <QStringView>

namespace noravi {

// The look the student picks in the settings: the light default, a dark one for studying at night, and
// one whose every text stands out at least 7:1 from what is behind it.
enum class ThemeKind { Light, Dark, HighContrast };

// The stored text of each kind: "light", "dark", "high-contrast". Anything else reads as light.
QString themeKey(ThemeKind kind);
ThemeKind themeKindFromKey(QStringView key);

} // namespace noravi
