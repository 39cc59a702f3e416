#include "render/parsing/ReadingText.h"

#include "render/parsing/InlineRuns.h"
#include "render/parsing/ReplyBlocks.h"

namespace noravi {

namespace {

void appendRuns(QString& out, QStringView line) {
    for (const InlineRun& run : richText(line))
        out += run.text;
}

} // namespace

QString readingText(const QString& reply) {
    QString out;
    out.reserve(reply.size());
    for (const ReplyBlock& block : parseBlocks(reply)) {
        if (block.kind == ReplyBlock::Kind::Spacer)
            continue;
        if (!out.isEmpty())
            out += u'\n';
        switch (block.kind) {
        case ReplyBlock::Kind::Heading:
        case ReplyBlock::Kind::DisplayFormula:
            out += block.text;
            break;
        case ReplyBlock::Kind::BulletItem:
            out += QStringLiteral("• ");
            appendRuns(out, block.text);
            break;
        case ReplyBlock::Kind::NumberedItem:
            out += block.label + u' ';
            appendRuns(out, block.text);
            break;
        case ReplyBlock::Kind::Paragraph:
        case ReplyBlock::Kind::Spacer:
            appendRuns(out, block.text);
            break;
        }
    }
    return out;
}

} // namespace noravi
