#pragma once

#include <QByteArray>
#include <QString>

namespace noravi {

// The JSON body of a chat request: {"message":…} alone, or followed by "fileName", "mimeType" and
// "fileData" in that order. Compact UTF-8, non-ASCII characters as themselves.
QByteArray chatRequestBody(const QString& message);
QByteArray chatRequestBody(const QString& message, const QString& fileName, const QString& mimeType,
                           const QByteArray& fileBytes);

// The body with a file, in pieces, so that the file's base64 can be streamed into it: the prefix ends
// with the opening quote of "fileData", the suffix closes the string and the object.
QByteArray chatRequestBodyPrefix(const QString& message, const QString& fileName, const QString& mimeType);
inline constexpr QByteArrayView chatRequestBodySuffix{"\"}"};

} // namespace noravi
