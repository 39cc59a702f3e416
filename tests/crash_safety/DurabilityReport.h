#pragma once

// The lines the crash-safety driver writes to its standard output, one per fact, and their reading.
// A "saved" or "deleted" line is written only after the save that made it true has completed, so every
// such line written before the process died names something the disk must hold.

#include "store/ChatRecords.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace noravi::crash {

struct ReportLine {
    enum class Kind {
        Loaded,   // the history was read at start: count = conversations
        Pending,  // a save was issued; text = what it stores
        Saved,    // message `index` of conversation `id` is stored with this digest
        Deleting, // the deletion of `id` was issued
        Deleted,  // the deletion of `id` is stored
        Speed,    // typing speed `count` is stored
        Memory,   // at the end of a bounded run: conversation `id` holds `count` messages in memory
        Done,     // a bounded run closed its store and is about to exit
    };
    Kind kind = Kind::Pending;
    QString id;
    qint64 index = 0;
    qint64 count = 0;
    QByteArray digest;
    QString text;
};

// SHA-1 of the role and the UTF-8 text of one message, in hexadecimal.
QByteArray messageDigest(const ChatMessage& message);

QByteArray loadedLine(qint64 conversations);
QByteArray pendingLine(const QString& what);
QByteArray savedLine(const QString& id, qint64 index, const ChatMessage& message);
QByteArray deletingLine(const QString& id);
QByteArray deletedLine(const QString& id);
QByteArray speedLine(qint64 milliseconds);
QByteArray memoryLine(const QString& id, qint64 messages);
QByteArray doneLine();

// Reads one line without its line break; none for anything malformed.
std::optional<ReportLine> parseReportLine(QByteArrayView line);

// Writes the line and its line break straight to the standard output with write(2), unbuffered, so it
// is out of the process before the next step begins.
void emitReportLine(const QByteArray& line);

} // namespace noravi::crash
