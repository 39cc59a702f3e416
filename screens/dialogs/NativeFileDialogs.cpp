#include "screens/dialogs/NativeFileDialogs.h"

#include <QGuiApplication>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

namespace noravi {

bool NativeFileDialogs::isOffered() {
    // The same question Qt Quick's FileDialog asks before it falls back to its own.
    if (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs))
        return false;
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    return theme && theme->usePlatformNativeDialog(QPlatformTheme::FileDialog);
}

} // namespace noravi
