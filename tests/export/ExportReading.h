#pragma once

#include "render/parsing/InlineRuns.h"
#include "render/parsing/ReplyBlocks.h"
#include "store/ChatRecords.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// Reading an export back the way a student reads it.
namespace noravi::test {

// The words a reader sees of a message: its prose without markup and formula sources.
inline QStringList readableWords(const ChatMessage& m) {
    QString prose;
    if (m.isUser) {
        prose = m.text;
    } else {
        for (const ReplyBlock& b : parseBlocks(m.text)) {
            if (b.kind == ReplyBlock::Kind::DisplayFormula)
                continue;
            prose += b.label + u' ';
            for (const InlineRun& r : richText(b.text)) {
                if (r.kind != InlineRun::Kind::Formula)
                    prose += r.text + u' ';
            }
        }
    }
    if (m.attachmentName)
        prose += u' ' + *m.attachmentName;
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    QStringList words;
    for (auto it = word.globalMatch(prose); it.hasNext();)
        words.append(it.next().captured());
    return words;
}

inline QString pdfText(const QString& file, const QStringList& options = {}) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), QStringList(options) << file << QStringLiteral("-"));
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace noravi::test
