#include "store/ConversationTitle.h"

namespace noravi {

namespace {

constexpr qsizetype maxTitleUnits = 40;

} // namespace

QString generateTitle(const QString& text) {
    // Line breaks count as white space, so one collapse handles both.
    const QString collapsed = text.simplified();
    if (collapsed.isEmpty())
        return QStringLiteral("Nueva conversación");
    if (collapsed.size() <= maxTitleUnits)
        return collapsed;
    QString cut = collapsed.left(maxTitleUnits);
    // A character outside the Basic Multilingual Plane split by the cut is dropped whole: a lone half
    // would not survive the UTF-8 of the stored history.
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QChar(0x2026);
}

} // namespace noravi
