#pragma once

#include <QString>
#include <QUrl>

class QQmlEngine;

namespace noravi::testing {

// What the program does to an engine before it loads a screen (its QML modules and its bundled fonts).
// Every screen a test or benchmark loads on its own goes through here, so that it sees the types the
// program's window sees.
void prepareEngine(QQmlEngine* engine);

// Where the program keeps the screen file of that name ("ClearHistoryDialog", "Main").
QUrl screenUrl(const QString& name);

} // namespace noravi::testing
