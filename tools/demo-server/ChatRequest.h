#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace noravi::demo {

struct AttachedFile {
    QString name;
    QString mimeType;
    QByteArray data; // decoded
};

struct ChatRequest {
    QString message;
    std::optional<AttachedFile> file;
};

// A request refused, with the Spanish text sent back under "error".
struct ChatRequestError {
    QString message;
};

// Reads the body of a chat request: a JSON object with a "message" string and, together or not at all,
// "fileName", "mimeType" and "fileData" strings, the last one in base64. Unknown keys are ignored.
std::variant<ChatRequest, ChatRequestError> parseChatRequest(QByteArrayView body);

} // namespace noravi::demo
