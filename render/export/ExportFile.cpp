/*
 * Writes an export through a temporary file that replaces the target on commit, and turns a
 * failure into one Spanish sentence naming the file, the cause and what was kept.
 */
#include "render/export/ExportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace noravi {

namespace {

QString reason(const QSaveFile& file, const QString& path) {
    const QFileInfo info(path);
    // The path is looked at before the error code, because a missing folder or a folder of that
    // name explains more than a general open error.
    if (!info.absoluteDir().exists())
        return QStringLiteral("la carpeta ya no existe");
    if (info.isDir())
        return QStringLiteral("ya hay una carpeta con ese nombre");
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("no tenés permiso para escribir ahí");
    case QFileDevice::ResourceError:
        return QStringLiteral("no queda espacio en el disco");
    case QFileDevice::WriteError:
        return QStringLiteral("el disco no aceptó los datos; revisá que tenga espacio");
    default:
        return QStringLiteral("el sistema no permitió escribir el archivo");
    }
}

} // namespace

ExportResult saveExportFile(const QString& path, const QByteArray& contents, const QString& keptNote) {
    QSaveFile file(path);
    // A short write counts as a failure; without the commit, the temporary file is discarded.
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit())
        return {};
    const QString name = QFileInfo(path).fileName();
    return {QStringLiteral("No se pudo guardar «%1»: %2. %3; probá con otra carpeta.")
                .arg(name, reason(file, path), keptNote)};
}

} // namespace noravi
