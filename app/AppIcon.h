#pragma once

#include <QIcon>

namespace noravi {

// The brand's "N" on the theme's green, with a picture drawn for each usual size so that the title bar
// and the task bar never show a blurred shrink of the large one.
QIcon applicationIcon();

} // namespace noravi
