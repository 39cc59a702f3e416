#pragma once

#include <QByteArray>
#include <QString>

namespace noravi {

// The status line of the server card in the settings dialog.
namespace serverStatus {
inline QString unchecked() {
    return QStringLiteral("Sin comprobar");
}
inline QString checking() {
    return QStringLiteral("Comprobando...");
}
inline QString unreachable() {
    return QStringLiteral("Sin conexión");
}
} // namespace serverStatus

// The status line for a response of the server's root: "Conectado", with " · " and the version when the
// body is a JSON object naming one, or the code of a status outside 200–299.
QString serverStatusForResponse(int status, const QByteArray& body);

} // namespace noravi
