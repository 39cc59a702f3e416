/*
 * Makes Argentine Spanish the default locale and installs Qt's own catalogues for it, collecting
 * the names of those that fail. Installed translators are children of the application and live as
 * long as it does.
 */
#include "app/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace noravi {

QStringList installToolkitTranslations(QCoreApplication& application) {
    // Rioplatense Spanish: Qt ships one Spanish catalogue, which the lookup finds from es_AR.
    const QLocale spanish(QLocale::Spanish, QLocale::Argentina);
    // From here on, a default-constructed QLocale also formats numbers and dates this way.
    QLocale::setDefault(spanish);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList missing;
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtdeclarative")}) {
        auto* translator = new QTranslator(&application);
        if (translator->load(spanish, catalogue, QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            continue;
        missing.append(catalogue);
        delete translator;
    }
    return missing;
}

} // namespace noravi
