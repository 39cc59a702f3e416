// Any status and body as the answer of the server's root. The first two bytes are the status (big-endian,
// signed); the rest is the body. The line is always one of the card's forms, and a version is only ever
// taken from a 2xx body that is UTF-8.

#include "exchange/ChatResponse.h"
#include "exchange/ServerStatusText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int status = std::int16_t(std::uint16_t(data[0] << 8 | data[1]));
    const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    const QString line = noravi::serverStatusForResponse(status, body);
    if (status < 200 || status > 299) {
        if (line != QStringLiteral("Servidor respondió con código %1").arg(status))
            std::abort();
        return 0;
    }
    if (line == QStringLiteral("Conectado"))
        return 0;
    const QString prefix = QStringLiteral("Conectado · ");
    if (!line.startsWith(prefix) || line.size() == prefix.size() || !noravi::isValidUtf8(body))
        std::abort();
    return 0;
}
