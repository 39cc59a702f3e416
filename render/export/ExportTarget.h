#pragma once

#include <QString>

namespace noravi {

enum class ExportFormat { Markdown, Pdf };

// Where an export goes and what it is, from the name the student gave: a name that ends in ".md" or
// ".pdf" (any case) decides the format; any other name gets the extension of the filter the student
// chose, since save dialogs on some systems leave it off.
struct ExportTarget {
    QString path;
    ExportFormat format = ExportFormat::Markdown;
};

ExportTarget exportTarget(const QString& path, ExportFormat chosen);

// The extension a format's files carry, without the dot.
QString exportExtension(ExportFormat format);

} // namespace noravi
