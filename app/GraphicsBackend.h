#pragma once

#include <QStringList>

namespace noravi {

// `--software-rendering` draws the window with Qt Quick's software renderer instead of the system's
// graphics interface (Direct3D on Windows, OpenGL on Linux): for machines whose driver draws nothing,
// such as Windows under Wine, where an environment variable may not reach the program. Call it before
// the first window is made.
void chooseGraphicsBackend(const QStringList& arguments);

} // namespace noravi
