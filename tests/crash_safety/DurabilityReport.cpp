/*
 * Turns facts about the store into text lines, reads such lines back, and writes them to standard
 * output. The line builders and the parser share one layout, a lower-case word followed by fields
 * parted by single spaces, so a change on one side needs the same change on the other. A message
 * is named by its digest, which keeps the spaces and line breaks of its text out of the line.
 */
#include "crash_safety/DurabilityReport.h"

#include <QCryptographicHash>
#include <QList>
#include <cerrno>
#include <unistd.h>

namespace noravi::crash {

QByteArray messageDigest(const ChatMessage& message) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The role is hashed ahead of the text, so "hola" from the user ("u:hola") and "hola" from the
    // other side ("a:hola") get different digests.
    hash.addData(message.isUser ? QByteArrayView("u:") : QByteArrayView("a:"));
    hash.addData(message.text.toUtf8());
    // SHA-1 gives 20 bytes, hence 40 hexadecimal digits, the length parseReportLine insists on.
    return hash.result().toHex();
}

QByteArray loadedLine(qint64 conversations) {
    return "loaded " + QByteArray::number(conversations);
}

QByteArray pendingLine(const QString& what) {
    return "pending " + what.toUtf8();
}

QByteArray savedLine(const QString& id, qint64 index, const ChatMessage& message) {
    return "saved " + id.toUtf8() + ' ' + QByteArray::number(index) + ' ' + messageDigest(message);
}

QByteArray deletingLine(const QString& id) {
    return "deleting " + id.toUtf8();
}

QByteArray deletedLine(const QString& id) {
    return "deleted " + id.toUtf8();
}

QByteArray speedLine(qint64 milliseconds) {
    return "speed " + QByteArray::number(milliseconds);
}

QByteArray memoryLine(const QString& id, qint64 messages) {
    return "memory " + id.toUtf8() + ' ' + QByteArray::number(messages);
}

QByteArray doneLine() {
    return "done";
}

std::optional<ReportLine> parseReportLine(QByteArrayView line) {
    const QList<QByteArray> words = line.toByteArray().split(' ');
    if (words.isEmpty())
        return std::nullopt;
    const QByteArray& word = words.first();
    bool ok = true;
    ReportLine read;
    if (word == "loaded" && words.size() == 2) {
        read.kind = ReportLine::Kind::Loaded;
        read.count = words[1].toLongLong(&ok);
    } else if (word == "pending" && words.size() >= 2) {
        read.kind = ReportLine::Kind::Pending;
        // The text may hold spaces itself, so it is cut from the whole line and not taken from the
        // words: "pending a b" is sliced at 7 + 1 = 8 and gives "a b".
        read.text = QString::fromUtf8(line.sliced(word.size() + 1));
    } else if (word == "saved" && words.size() == 4) {
        read.kind = ReportLine::Kind::Saved;
        read.id = QString::fromUtf8(words[1]);
        read.index = words[2].toLongLong(&ok);
        read.digest = words[3];
        // The length check also turns away a line that broke off inside its digest.
        ok = ok && read.index >= 0 && read.digest.size() == 40;
    } else if ((word == "deleting" || word == "deleted") && words.size() == 2) {
        read.kind = word == "deleting" ? ReportLine::Kind::Deleting : ReportLine::Kind::Deleted;
        read.id = QString::fromUtf8(words[1]);
    } else if (word == "speed" && words.size() == 2) {
        read.kind = ReportLine::Kind::Speed;
        read.count = words[1].toLongLong(&ok);
    } else if (word == "memory" && words.size() == 3) {
        read.kind = ReportLine::Kind::Memory;
        read.id = QString::fromUtf8(words[1]);
        read.count = words[2].toLongLong(&ok);
    } else if (word == "done" && words.size() == 1) {
        read.kind = ReportLine::Kind::Done;
    } else {
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return read;
}

void emitReportLine(const QByteArray& line) {
    const QByteArray out = line + '\n';
    const char* data = out.constData();
    qsizetype left = out.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written < 0) {
            // A signal that interrupts the call is no failure, so the same bytes are tried again;
            // another error drops the rest of the line.
            if (errno == EINTR)
                continue;
            return;
        }
        // write may take fewer bytes than asked for, so the loop goes on from the first byte not
        // yet written.
        data += written;
        left -= written;
    }
}

} // namespace noravi::crash
