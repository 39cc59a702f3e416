#pragma once

#include <QUrl>

class QQmlEngine;

namespace noravi {

// Prepares an engine exactly as the program does: the bundled fonts, the import path of the program's QML
// modules, the QCoro types and the application's version from the build. The program and every test that
// loads a screen call this and nothing else, so a screen under test sees the same types as in the window.
void prepareQmlEngine(QQmlEngine* engine);

// Where a QML file of one of the program's modules lies, e.g. qmlFileUrl("Noravi.Frame", "Main").
QUrl qmlFileUrl(const QString& module, const QString& file);

// The window.
QUrl mainWindowUrl();

} // namespace noravi
