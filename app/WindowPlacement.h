#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace noravi {

// The size the window opens at when the screen has room for it.
inline constexpr QSize preferredWindowSize{1280, 800};

// The frame assumed before the window manager has drawn one: a title bar and borders a little larger than
// the common desktops' (Windows' 31 plus its 8 of resize border, GNOME's 37, KDE's 30, Openbox's 20), so
// that the guess leaves room rather than pushing the title bar off the screen.
inline constexpr QMargins expectedWindowFrame{8, 40, 8, 8};

// Where the window's contents open on a screen whose free area (without task bars and docks) is
// `available`, when the window manager draws `frame` around them: the preferred size where the window and
// its frame fit, otherwise as much of it as fits, the whole framed window centred in that area. An empty
// area (no screen known) leaves the preferred size just inside the area's corner.
QRect initialWindowGeometry(const QRect& available, const QMargins& frame = expectedWindowFrame,
                            QSize preferred = preferredWindowSize);

} // namespace noravi
