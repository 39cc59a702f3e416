#pragma once

#include "app/theme/ThemeKind.h"

#include <QMap>
#include <QRgb>
#include <QString>

namespace noravi {

// The colour of every role the screens paint with, by role name, in one theme, from the tonal-spot
// palettes of the accent seed. The light theme keeps the colours the screens have always had (the window
// background, the bottom bar, the accent and the attachment tile as given); dark and high contrast take
// each role from a tone of the palette it stands for, chosen so that the contrast the role needs against
// what lies behind it holds.
QMap<QString, QRgb> themeRoles(ThemeKind kind);

} // namespace noravi
