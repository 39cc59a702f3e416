/*
 * Builds a chat request body around a file by appending the base64 of fixed-size pieces between a
 * ready-made prefix and the closing suffix. The size limit is tested on the measured length and
 * again on the bytes read.
 */
#include "exchange/FileRequestBody.h"

#include "exchange/ChatRequestBody.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace noravi {

namespace {

// A multiple of 3, so that the base64 of consecutive pieces joins without padding in between.
constexpr qsizetype pieceBytes = 3 * 256 * 1024;

FileRequestBody failed(QString failure) {
    return {FileRequestBody::Status::Failed, std::move(failure), {}};
}

} // namespace

FileRequestBody buildFileRequestBody(const QString& path, const QByteArray& bodyPrefix, qint64 maxBytes) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return {FileRequestBody::Status::Missing, {}, {}};

    std::error_code error;
    const auto length = std::filesystem::file_size(std::filesystem::path(path.toStdU16String()), error);
    if (error)
        return failed(QString::fromStdString(error.message()));
    if (qint64(length) > maxBytes)
        return {FileRequestBody::Status::TooLarge, {}, {}};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());

    QByteArray body;
    // Base64 turns each started group of 3 bytes into 4 characters, so 5 bytes need 4 * ((5 + 2) /
    // 3) = 8. Reserving the exact size avoids reallocating a large body.
    body.reserve(bodyPrefix.size() + 4 * ((qsizetype(length) + 2) / 3) + chatRequestBodySuffix.size());
    body.append(bodyPrefix);

    QByteArray piece(pieceBytes, Qt::Uninitialized);
    qsizetype filled = 0; // bytes in piece not yet encoded
    qint64 total = 0;
    for (;;) {
        // Short reads gather behind what is already in piece, so no padded group is encoded before
        // the end of the file.
        const qint64 got = file.read(piece.data() + filled, pieceBytes - filled);
        if (got < 0)
            return failed(file.errorString());
        total += got;
        // The file may have grown since it was measured.
        if (total > maxBytes)
            return {FileRequestBody::Status::TooLarge, {}, {}};
        filled += qsizetype(got);
        const bool atEnd = got == 0;
        if (filled == pieceBytes || (atEnd && filled > 0)) {
            // fromRawData wraps piece without copying; the encoding is finished before the next
            // read overwrites it.
            body.append(QByteArray::fromRawData(piece.constData(), filled).toBase64());
            filled = 0;
        }
        if (atEnd)
            break;
    }
    body.append(chatRequestBodySuffix);
    return {FileRequestBody::Status::Ready, {}, std::move(body)};
}

} // namespace noravi
