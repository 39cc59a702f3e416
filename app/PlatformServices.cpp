/*
 * Runs a table of three probes in order and turns each failure into one warning. A probe returns
 * an empty string when its service can be used and the reason when it cannot; the loop prints that
 * reason after the service's name. Nothing is returned or stored, so a failed probe does not hold
 * up the start.
 */
#include "app/PlatformServices.h"

#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <functional>
#include <sqlite3.h>

namespace noravi {

namespace {

struct Service {
    const char* name;
    std::function<QString()> problem; // empty when the service is usable
};

} // namespace

void registerPlatformServices() {
    const Service services[] = {
        {"application-support folder",
         [] {
             // The location is built from the organisation and application names, so main sets
             // both before calling this.
             const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
             if (folder.isEmpty())
                 return QStringLiteral("the system gives no per-user application folder");
             return QString();
         }},
        {"preference store",
         [] {
             // Does nothing if SQLite is already initialised, so later users of the library are
             // not affected.
             if (sqlite3_initialize() != SQLITE_OK)
                 return QStringLiteral("SQLite could not be initialised");
             if (!sqlite3_threadsafe())
                 return QStringLiteral("SQLite was built without thread support");
             return QString();
         }},
        {"file dialog",
         [] {
             // The dialog comes from the QtQuick.Dialogs module; without it the attach button cannot work.
             const QDir imports(QLibraryInfo::path(QLibraryInfo::QmlImportsPath));
             if (imports.exists(QStringLiteral("QtQuick/Dialogs/qmldir")))
                 return QString();
             return QStringLiteral("the QtQuick.Dialogs module is not installed");
         }},
    };
    for (const Service& service : services) {
        // The try is inside the loop: a probe that throws is reported like a failed one, and those
        // after it still run.
        try {
            const QString problem = service.problem();
            if (!problem.isEmpty())
                qWarning().noquote() << "Noravi IA: could not register the" << service.name
                                     << "service:" << problem;
        } catch (const std::exception& e) {
            qWarning().noquote() << "Noravi IA: could not register the" << service.name
                                 << "service:" << e.what();
        }
    }
}

} // namespace noravi
