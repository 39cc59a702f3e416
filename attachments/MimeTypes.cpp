/*
 * Maps a file extension to its media type by a linear search of a small fixed table.
 */
#include "attachments/MimeTypes.h"

#include <array>
#include <utility>

namespace noravi {

QString mimeTypeForExtension(const QString& extension) {
    // Built once, on the first call. Keys must be lower case, because the lookup compares them
    // with the lowered extension.
    static const std::array<std::pair<QString, QString>, 5> table{{
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
    }};
    const QString lower = extension.toLower();
    for (const auto& [candidate, type] : table)
        if (lower == candidate)
            return type;
    return QStringLiteral("application/octet-stream");
}

} // namespace noravi
