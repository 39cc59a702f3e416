#pragma once

#include <QString>
#include <optional>

namespace noravi::demo {

enum class ReplyTopic {
    CellBiology,
    Histology,
    Embryology,
    Genetics,
    Anatomy,
    InternalMedicine,
    ClinicalCase,
    Practice,
    Comparison,
    General,
};

// What the server learned about an attached file; the bytes themselves are not needed for the reply.
struct FileInfo {
    QString name;
    QString mimeType;
    qint64 size = 0;
};

// The topic whose words weigh most in the message; accents and case do not matter.
ReplyTopic chooseTopic(const QString& message);

QString replyForTopic(ReplyTopic topic);

// The whole answer of the demo server: a message with a file is answered about the file.
QString chooseReply(const QString& message, const std::optional<FileInfo>& file);

} // namespace noravi::demo
