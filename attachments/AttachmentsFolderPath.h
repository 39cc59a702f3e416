#pragma once

#include <QChar>
#include <QDir>
#include <QString>

namespace noravi {

// Where the permanent copies go: the application-support folder as the host writes it (backslashes on
// Windows), then "/attachments" joined with a forward slash on every system, as stored paths have always
// been. Empty when there is no support folder.
QString attachmentsFolderPath(const QString& supportFolder, QChar nativeSeparator = QDir::separator());

} // namespace noravi
