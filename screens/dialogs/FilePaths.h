#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// The file system as the program's own file dialog sees it: what a typed name stands for, what is there,
// and the folders it starts in.
class FilePaths : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString chosenPath(const QString& folder, const QString& typed) const;
    Q_INVOKABLE QString nameForType(const QString& name, const QString& extension,
                                    const QStringList& typeExtensions) const;
    Q_INVOKABLE QString pathForType(const QString& path, const QString& extension,
                                    const QStringList& typeExtensions) const;
    Q_INVOKABLE QString filterExtension(const QString& nameFilter) const;

    Q_INVOKABLE bool isFolder(const QString& path) const;
    Q_INVOKABLE bool isFile(const QString& path) const;
    Q_INVOKABLE QString fileName(const QString& path) const;
    // The folder a path lies in; the root is its own.
    Q_INVOKABLE QString parentFolder(const QString& path) const;
    // The folder's name as a student calls it: "Carpeta personal" for the home folder.
    Q_INVOKABLE QString folderTitle(const QString& folder) const;

    Q_INVOKABLE QUrl fileUrl(const QString& path) const { return QUrl::fromLocalFile(path); }
    Q_INVOKABLE QString localPath(const QUrl& url) const { return url.toLocalFile(); }
    Q_INVOKABLE QString homeFolder() const;
    // The student's documents, or the home folder where there are none.
    Q_INVOKABLE QString documentsFolder() const;
};

} // namespace noravi
