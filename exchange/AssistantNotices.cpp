/*
 * Builds the assistant's fixed texts and recognises them again by their wording. Recognition calls
 * the same builders, so a changed wording is followed at once, but messages stored with the old
 * one no longer match.
 */
#include "exchange/AssistantNotices.h"

#include <algorithm>

namespace noravi {

// An empty reply counts as blank too, since all_of holds for an empty range.
QString replyOrFallback(const QString& reply) {
    const bool blank = std::all_of(reply.begin(), reply.end(), [](QChar c) { return c.isSpace(); });
    return blank ? QStringLiteral("No pude obtener una respuesta en este momento.") : reply;
}

QString serverErrorNotice(const QString& detail) {
    return QStringLiteral("No pude completar el análisis.\n\n") + detail;
}

QString timeLimitNotice() {
    return QStringLiteral(
        "El análisis está tardando más de lo esperado. Intentá nuevamente en unos instantes.");
}

QString connectionFailureNotice(const QString& failure) {
    return QStringLiteral(
               "No pude conectar con Noravi IA.\n\nVerificá que el servidor esté iniciado.\n\nDetalle: ") +
           failure;
}

QString oversizedResponseNotice(qint64 maxBytes) {
    return QStringLiteral(
               "Noravi IA respondió, pero su respuesta supera los %1 MiB que el programa puede leer, "
               "así que no la pude mostrar.\n\nIntentá con una pregunta más acotada.")
        .arg(maxBytes >> 20);
}

// Empty details leave just the fixed openings. For the size notice, 0 stands in for the number and
// the text before it is compared, so any limit matches.
bool isFailureNotice(const QString& text) {
    return text.startsWith(serverErrorNotice(QString())) || text == timeLimitNotice() ||
           text.startsWith(connectionFailureNotice(QString())) ||
           text.startsWith(oversizedResponseNotice(0).section(QLatin1Char('0'), 0, 0));
}

} // namespace noravi
