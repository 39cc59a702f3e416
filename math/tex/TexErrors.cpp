/*
 * Builds the parser's error messages, either plain ones without a place or ones that quote up to
 * 15 characters of source on each side of the underlined token.
 */
#include "math/tex/TexErrors.h"

namespace noravi::math::tex {

ParseError parseError(const QString& message) {
    return {message, false};
}

ParseError parseError(const QString& message, QStringView input, const Token& token) {
    QString text = message;
    const qsizetype start = token.start;
    const qsizetype end = token.end;
    if (start > end)
        return {text, false};
    // Offsets are zero-based, so start 0 is reported as position 1, and a start equal to the size
    // lies past the last character.
    if (start == input.size())
        text += QLatin1String(" at end of input: ");
    else
        text += QStringLiteral(" at position %1: ").arg(start + 1);
    QString underlined;
    for (const QChar c : input.mid(start, end - start)) {
        underlined += c;
        underlined += QChar(0x0332);
    }
    const QString left =
        start > 15 ? QChar(0x2026) + input.mid(start - 15, 15).toString() : input.left(start).toString();
    const QString right =
        end + 15 < input.size() ? input.mid(end, 15).toString() + QChar(0x2026) : input.mid(end).toString();
    return {text + left + underlined + right};
}

} // namespace noravi::math::tex
