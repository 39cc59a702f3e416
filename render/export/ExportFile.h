#pragma once

#include <QByteArray>
#include <QString>

namespace noravi {

// The outcome of saving an export: empty `error` when it was saved, otherwise why not, in Spanish, for the
// student.
struct ExportResult {
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Saves `contents` at `path` as a whole or not at all: a file already there stays as it was when the new
// one cannot be written. `keptNote` tells the student what stays safe.
ExportResult saveExportFile(const QString& path, const QByteArray& contents,
                            const QString& keptNote = QStringLiteral("La conversación sigue intacta"));

} // namespace noravi
