#include "render/export/ExportTarget.h"

#include <QFileInfo>

namespace noravi {

QString exportExtension(ExportFormat format) {
    return format == ExportFormat::Pdf ? QStringLiteral("pdf") : QStringLiteral("md");
}

ExportTarget exportTarget(const QString& path, ExportFormat chosen) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"pdf")
        return {path, ExportFormat::Pdf};
    if (suffix == u"md")
        return {path, ExportFormat::Markdown};
    return {path + u'.' + exportExtension(chosen), chosen};
}

} // namespace noravi
