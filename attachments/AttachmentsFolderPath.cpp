#include "attachments/AttachmentsFolderPath.h"

namespace noravi {

QString attachmentsFolderPath(const QString& supportFolder, QChar nativeSeparator) {
    if (supportFolder.isEmpty())
        return QString();
    // Qt hands out folders with "/" everywhere; the host's own form is what a Windows student sees in
    // the stored history and in any path the system reports.
    QString folder = supportFolder;
    if (nativeSeparator != QLatin1Char('/'))
        folder.replace(QLatin1Char('/'), nativeSeparator);
    return folder + QStringLiteral("/attachments");
}

} // namespace noravi
