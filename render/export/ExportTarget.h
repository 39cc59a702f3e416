#pragma once

#include <QString>

namespace noravi {

enum class ExportFormat { Markdown, Pdf };

// Where an export goes and what it is, from the name the student gave and the type chosen in the save
// dialog. A name the student typed that ends in ".md" or ".pdf" (any case) decides the format; any other
// name gets the chosen type's extension, since some save dialogs leave it off. The proposed name
// (`proposedStem`, the title without extension) follows the chosen type: dialogs do not change a
// proposal's extension when the type changes.
struct ExportTarget {
    QString path;
    ExportFormat format = ExportFormat::Markdown;
};

ExportTarget exportTarget(const QString& path, ExportFormat chosen, const QString& proposedStem = {});

// The extension a format's files carry, without the dot.
QString exportExtension(ExportFormat format);

} // namespace noravi
