#pragma once

#include <QRect>
#include <QSize>

namespace noravi {

// The size the window opens at when the screen has room for it.
inline constexpr QSize preferredWindowSize{1280, 800};

// Where the window opens on a screen whose free area (without task bars and docks) is `available`: the
// preferred size where it fits, otherwise as much of it as fits, centred in that area. An empty area
// (no screen known) leaves the preferred size at the area's corner.
QRect initialWindowGeometry(const QRect& available, QSize preferred = preferredWindowSize);

} // namespace noravi
