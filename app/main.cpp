#include "app/AppIcon.h"
#include "app/NoraviIAApp.h"
#include "app/PlatformServices.h"
#include "app/SelfCheck.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QGuiApplication::setOrganizationName(QStringLiteral("Noravi"));
    QGuiApplication::setApplicationName(QStringLiteral("Noravi IA"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Noravi IA"));
    // Lets Wayland and the task bar match the window to its launcher entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.noravi.NoraviIA"));
    QGuiApplication app(argc, argv);
    QGuiApplication::setWindowIcon(noravi::applicationIcon());
    // The program's own texts are Spanish literals; only the toolkit's own texts follow this locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    noravi::registerPlatformServices();

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    noravi::NoraviIAApp noravi(QUrl(QStringLiteral("http://localhost:3000")), dataFolder);
    if (noravi::selfCheckRequested(app.arguments())) {
        QTextStream out(stderr);
        return noravi::runSelfCheck(noravi, out);
    }
    if (!noravi.show())
        return 1;
    return app.exec();
}
