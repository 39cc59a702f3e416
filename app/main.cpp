/*
 * Starts the program: sets the application's identity and style, claims the data folder, then
 * opens the window and runs the event loop. A start that finds the folder taken signals the
 * running process and ends with 0.
 */
#include "app/AppIcon.h"
#include "app/GraphicsBackend.h"
#include "app/NoraviIAApp.h"
#include "app/PlatformServices.h"
#include "app/SelfCheck.h"
#include "app/SingleInstance.h"
#include "app/ToolkitTranslations.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTextStream>
#include <QWindow>

int main(int argc, char* argv[]) {
    // Set before the data folder is looked up below, because AppDataLocation builds its path from
    // these names.
    QGuiApplication::setOrganizationName(QStringLiteral("Noravi"));
    QGuiApplication::setApplicationName(QStringLiteral("Noravi IA"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Noravi IA"));
    // Lets Wayland and the task bar match the window to its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.noravi.NoraviIA"));
    QGuiApplication app(argc, argv);
    QGuiApplication::setWindowIcon(noravi::applicationIcon());
    for (const QString& missing : noravi::installToolkitTranslations(app))
        qWarning().noquote() << "Noravi IA: no Spanish catalogue for the toolkit's" << missing << "texts";
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    noravi::chooseGraphicsBackend(app.arguments());

    noravi::registerPlatformServices();

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    noravi::SingleInstance instance(dataFolder);
    if (!instance.acquire()) {
        instance.activateRunning();
        return 0;
    }
    QObject::connect(&instance, &noravi::SingleInstance::activationRequested, [] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible())
                continue;
            // Clears only the minimized bit, so a maximized window comes back maximized.
            window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            window->raise();
            window->requestActivate();
        }
    });
    // The variable shares the namespace's name; lookup before `::` ignores variables, so
    // `noravi::` below still means the namespace.
    noravi::NoraviIAApp noravi(QUrl(QStringLiteral("http://localhost:3000")), dataFolder);
    // Branches off before show(), since the self-check opens the window itself.
    if (noravi::selfCheckRequested(app.arguments())) {
        QTextStream out(stderr);
        return noravi::runSelfCheck(noravi, out);
    }
    if (!noravi.show())
        return 1;
    return app.exec();
}
