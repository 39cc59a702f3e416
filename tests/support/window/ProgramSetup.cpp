/*
 * Gives a screen loaded on its own the program's engine setup, and finds its address by trying the
 * modules in a fixed order, where the first that holds the name wins.
 */
#include "support/window/ProgramSetup.h"

#include "app/QmlEngineSetup.h"

#include <QFile>

namespace noravi::testing {

void prepareEngine(QQmlEngine* engine) {
    prepareQmlEngine(engine);
}

QUrl screenUrl(const QString& name) {
    // A screen is found by its file name in whichever of the program's modules holds it.
    static const QStringList modules{QStringLiteral("Noravi.Frame"),     QStringLiteral("Noravi.Sidebar"),
                                     QStringLiteral("Noravi.Dashboard"), QStringLiteral("Noravi.Composer"),
                                     QStringLiteral("Noravi.Settings"),  QStringLiteral("Noravi.Controls"),
                                     QStringLiteral("Noravi.Brand"),     QStringLiteral("Noravi.Render"),
                                     QStringLiteral("Noravi.Formula")};
    for (const QString& module : modules) {
        const QUrl url = qmlFileUrl(module, name);
        // QFile wants a resource path with a leading colon, so the URL path /x/Main.qml is looked
        // up as :/x/Main.qml.
        if (QFile::exists(QLatin1Char(':') + url.path()))
            return url;
    }
    // An unknown name still gets an address, so the mistake shows when the screen is loaded.
    return qmlFileUrl(QStringLiteral("Noravi.Frame"), name);
}

} // namespace noravi::testing
