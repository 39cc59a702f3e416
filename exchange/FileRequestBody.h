#pragma once

#include <QByteArray>
#include <QString>

namespace noravi {

// A chat request body with a file, made off the user-interface thread: the file is tested, measured,
// then read in pieces whose base64 goes straight into the body, so the whole file is never held twice.
struct FileRequestBody {
    enum class Status { Ready, Missing, TooLarge, Failed };
    Status status = Status::Failed;
    QString failure; // the platform's description, for Failed
    QByteArray body;
};

FileRequestBody buildFileRequestBody(const QString& path, const QByteArray& bodyPrefix, qint64 maxBytes);

} // namespace noravi
