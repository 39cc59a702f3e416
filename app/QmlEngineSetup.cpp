#include "app/QmlEngineSetup.h"

#include <QCoroQml>
#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// The modules are static libraries; their plugins register the types of each module once imported here.
Q_IMPORT_QML_PLUGIN(NoraviPlugin)
Q_IMPORT_QML_PLUGIN(NoraviStorePlugin)
Q_IMPORT_QML_PLUGIN(NoraviExchangePlugin)
Q_IMPORT_QML_PLUGIN(NoraviAttachmentsPlugin)
Q_IMPORT_QML_PLUGIN(NoraviCardsPlugin)
Q_IMPORT_QML_PLUGIN(NoraviThemePlugin)
Q_IMPORT_QML_PLUGIN(NoraviFormulaPlugin)
Q_IMPORT_QML_PLUGIN(NoraviRenderPlugin)
Q_IMPORT_QML_PLUGIN(NoraviControlsPlugin)
Q_IMPORT_QML_PLUGIN(NoraviDialogsPlugin)
Q_IMPORT_QML_PLUGIN(NoraviBrandPlugin)
Q_IMPORT_QML_PLUGIN(NoraviFramePlugin)
Q_IMPORT_QML_PLUGIN(NoraviSidebarPlugin)
Q_IMPORT_QML_PLUGIN(NoraviDashboardPlugin)
Q_IMPORT_QML_PLUGIN(NoraviComposerPlugin)
Q_IMPORT_QML_PLUGIN(NoraviSettingsPlugin)
Q_IMPORT_QML_PLUGIN(NoraviCardScreensPlugin)

namespace noravi {
namespace {

const QString modulesRoot = QStringLiteral("qrc:/qt/qml");

// The text family, the monospace family and the icons, so that the window looks the same everywhere.
void loadBundledFonts() {
    const QStringList files{
        QStringLiteral(":/fonts/Roboto-Regular.ttf"),
        QStringLiteral(":/fonts/Roboto-Medium.ttf"),
        QStringLiteral(":/fonts/Roboto-Bold.ttf"),
        QStringLiteral(":/fonts/Roboto-Black.ttf"),
        QStringLiteral(":/fonts/Roboto-Italic.ttf"),
        QStringLiteral(":/fonts/DejaVuSansMono.ttf"),
        QStringLiteral(":/fonts/DejaVuSansMono-Bold.ttf"),
        QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"),
#ifdef Q_OS_WIN
        // Windows' font engines read no WOFF2: the build unpacks the outlined icons to TrueType.
        QStringLiteral(":/fonts/material-icons-outlined.ttf"),
#else
        QStringLiteral(":/fonts/material-icons-outlined.woff2"),
#endif
    };
    for (const QString& file : files)
        if (QFontDatabase::addApplicationFont(file) < 0)
            qWarning().noquote() << "Noravi IA: could not load the bundled font" << file;
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
}

} // namespace

void prepareQmlEngine(QQmlEngine* engine) {
    // Fonts, QCoro's types and the version (Qt.application.version in QML) belong to the process, not to
    // one engine.
    static const bool once = [] {
        QCoreApplication::setApplicationVersion(QStringLiteral(NORAVI_PROGRAM_VERSION));
        loadBundledFonts();
        // A third-party library's own registration; it has no QML module to import.
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(once);
    engine->addImportPath(modulesRoot);
}

QUrl qmlFileUrl(const QString& module, const QString& file) {
    return QUrl(modulesRoot + u'/' + QString(module).replace(u'.', u'/') + u'/' + file +
                QStringLiteral(".qml"));
}

QUrl mainWindowUrl() {
    return qmlFileUrl(QStringLiteral("Noravi.Frame"), QStringLiteral("Main"));
}

} // namespace noravi
