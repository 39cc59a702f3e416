/*
 * Turns a path string into a presence check or a file URL, with the empty path answered before any
 * other work.
 */
#include "render/view/LocalFiles.h"

#include <QDir>
#include <QFileInfo>

namespace noravi {

bool LocalFiles::exists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QUrl LocalFiles::urlOf(const QString& path) {
    if (path.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
}

} // namespace noravi
