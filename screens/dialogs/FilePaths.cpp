/*
 * Answers the path questions of a file dialog and keeps no state between calls. The four naming
 * calls pass straight to the free functions declared in FileChoice.h, so the rules for typed names
 * stay outside this QML type. The others combine QFileInfo, QDir and QStandardPaths, and the ones
 * that return a folder normalise it with QDir::cleanPath.
 */
#include "screens/dialogs/FilePaths.h"

#include "screens/dialogs/FileChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace noravi {

QString FilePaths::chosenPath(const QString& folder, const QString& typed) const {
    // The noravi:: prefix matters here and in the next three methods: without it the name would
    // find the member itself and recurse without end.
    return noravi::chosenPath(folder, typed);
}

QString FilePaths::nameForType(const QString& name, const QString& extension,
                               const QStringList& typeExtensions) const {
    return noravi::nameForType(name, extension, typeExtensions);
}

QString FilePaths::pathForType(const QString& path, const QString& extension,
                               const QStringList& typeExtensions) const {
    return noravi::pathForType(path, extension, typeExtensions);
}

QString FilePaths::filterExtension(const QString& nameFilter) const {
    return noravi::filterExtension(nameFilter);
}

bool FilePaths::isFolder(const QString& path) const {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FilePaths::isFile(const QString& path) const {
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

QString FilePaths::fileName(const QString& path) const {
    return QFileInfo(path).fileName();
}

QString FilePaths::parentFolder(const QString& path) const {
    QDir folder(QFileInfo(path).absolutePath());
    return QDir::cleanPath(folder.absolutePath());
}

QString FilePaths::folderTitle(const QString& folder) const {
    // Normalising first drops a trailing slash, which would otherwise leave fileName() empty;
    // after it, a file system root still has no name and is shown as its native path.
    const QString clean = QDir::cleanPath(folder);
    if (clean == QDir::cleanPath(QDir::homePath()))
        return QStringLiteral("Carpeta personal");
    const QString name = QFileInfo(clean).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(clean) : name;
}

QString FilePaths::homeFolder() const {
    return QDir::cleanPath(QDir::homePath());
}

QString FilePaths::documentsFolder() const {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        return homeFolder();
    return QDir::cleanPath(folder);
}

} // namespace noravi
