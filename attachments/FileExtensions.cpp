/*
 * Takes the lower-case extension from a file name and checks extensions against a fixed list.
 */
#include "attachments/FileExtensions.h"

#include <array>

namespace noravi {

QString extensionFromName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "foto" and "foto." give an empty string; "a.b.PDF" gives "pdf".
    if (dot < 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot + 1).toLower();
}

// Compares case-sensitively, so "PNG" is refused unless lower-cased first.
bool isAllowedExtension(const QString& extension) {
    static const std::array<QString, 5> allowed{QStringLiteral("png"), QStringLiteral("jpg"),
                                                QStringLiteral("jpeg"), QStringLiteral("webp"),
                                                QStringLiteral("pdf")};
    for (const QString& candidate : allowed)
        if (extension == candidate)
            return true;
    return false;
}

} // namespace noravi
