#pragma once

#include <QStringList>

class QQmlEngine;

namespace noravi {

// Registers every C++ type the screens use in module "Noravi" 1.0, and the engine's image providers.
void registerNoraviQmlTypes(QQmlEngine* engine);

// Adds the bundled fonts (UI text, monospace, icons) to the application and makes the UI family the
// default. Returns the families that failed to load.
QStringList loadBundledFonts();

} // namespace noravi
