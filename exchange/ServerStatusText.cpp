/*
 * The status code alone decides between success and failure; the body can only add a version to a
 * success.
 */
#include "exchange/ServerStatusText.h"

#include "exchange/ChatResponse.h"

namespace noravi {

QString serverStatusForResponse(int status, const QByteArray& body) {
    if (status < 200 || status > 299)
        return QStringLiteral("Servidor respondió con código %1").arg(status);
    QString version;
    if (isValidUtf8(body))
        version = firstJsonObjectText(body, {"version"}).value_or(QString());
    // Invalid UTF-8, no version found and an empty version all end here, as plain "Conectado".
    if (version.isEmpty())
        return QStringLiteral("Conectado");
    return QStringLiteral("Conectado · ") + version;
}

} // namespace noravi
