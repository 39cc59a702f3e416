#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Whether the desktop offers its own file dialogs (Windows, macOS, a Linux desktop whose portal or GTK
// theme Qt loaded). Where it does, the screens use them; elsewhere Qt Quick's stand-in would be shown,
// and the program shows its own dialog instead.
class NativeFileDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool offered READ isOffered CONSTANT)
public:
    using QObject::QObject;

    static bool isOffered();
};

} // namespace noravi
