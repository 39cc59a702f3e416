/*
 * Settles the final path and format of an export by weighing the name's extension against the type
 * chosen.
 */
#include "render/export/ExportTarget.h"

#include <QFileInfo>

namespace noravi {

QString exportExtension(ExportFormat format) {
    return format == ExportFormat::Pdf ? QStringLiteral("pdf") : QStringLiteral("md");
}

ExportTarget exportTarget(const QString& path, ExportFormat chosen, const QString& proposedStem) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    const bool ours = suffix == u"pdf" || suffix == u"md";
    // With the stem "Notas" and PDF chosen, "Notas.md" becomes "Notas.pdf". The suffix length is
    // the same in either case, so chopping it works for ".MD" too.
    if (ours && !proposedStem.isEmpty() && info.completeBaseName() == proposedStem)
        return {path.chopped(suffix.size()) + exportExtension(chosen), chosen};
    if (suffix == u"pdf")
        return {path, ExportFormat::Pdf};
    if (suffix == u"md")
        return {path, ExportFormat::Markdown};
    return {path + u'.' + exportExtension(chosen), chosen};
}

} // namespace noravi
