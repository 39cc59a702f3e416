// Any text as a reply, and the same text one UTF-16 unit shorter (a reveal step may end inside a
// surrogate pair), read as a finished reply and as one being revealed. Besides surviving every input, every
// block must be well formed for its kind (a table's rows as wide as its columns, a formula and a paragraph
// never empty, no line's carriage return kept), parsing twice must give the same blocks, and the revealed
// reading may only hold back the end: its blocks are the finished reading's, the last one possibly shorter.

#include "fuzz/FuzzText.h"
#include "render/parsing/ReplyBlocks.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using noravi::ReplyBlock;
using noravi::ReplyText;

bool wellFormed(const ReplyBlock& b) {
    if (b.quoteDepth < 0 || b.listDepth < 0 || b.text.endsWith(u'\r'))
        return false;
    if ((b.kind == ReplyBlock::Kind::NumberedItem) != !b.label.isEmpty())
        return false;
    if ((b.kind == ReplyBlock::Kind::Heading) != (b.headingLevel != 0))
        return false;
    if (b.kind != ReplyBlock::Kind::Table && (!b.rows.isEmpty() || !b.alignments.isEmpty()))
        return false;
    if (b.kind != ReplyBlock::Kind::CodeBlock && !b.language.isEmpty())
        return false;
    switch (b.kind) {
    case ReplyBlock::Kind::Spacer:
    case ReplyBlock::Kind::Rule:
        return b.text.isEmpty();
    case ReplyBlock::Kind::Heading:
        return b.headingLevel >= 1 && b.headingLevel <= 3;
    case ReplyBlock::Kind::BulletItem:
    case ReplyBlock::Kind::NumberedItem:
    case ReplyBlock::Kind::Paragraph:
    case ReplyBlock::Kind::DisplayFormula:
        return !b.text.isEmpty();
    case ReplyBlock::Kind::CodeBlock:
        return true;
    case ReplyBlock::Kind::Table:
        if (b.rows.isEmpty() || b.alignments.isEmpty())
            return false;
        for (const QStringList& row : b.rows) {
            if (row.size() != b.alignments.size())
                return false;
        }
        return true;
    }
    return false;
}

QList<ReplyBlock> parsed(const QString& text, ReplyText state) {
    const QList<ReplyBlock> blocks = noravi::parseBlocks(text, state);
    if (noravi::parseBlocks(text, state) != blocks)
        std::abort();
    for (const ReplyBlock& b : blocks) {
        if (!wellFormed(b))
            std::abort();
    }
    return blocks;
}

void check(const QString& text) {
    const QList<ReplyBlock> finished = parsed(text, ReplyText::Finished);
    const QList<ReplyBlock> revealed = parsed(text, ReplyText::BeingRevealed);
    if (revealed.size() > finished.size())
        std::abort();
    for (qsizetype i = 0; i + 1 < revealed.size(); ++i) {
        if (revealed[i] != finished[i])
            std::abort();
    }
    if (!revealed.isEmpty()) {
        const ReplyBlock& last = revealed.last();
        const ReplyBlock& same = finished[revealed.size() - 1];
        if (last.kind != same.kind || last.rows.size() > same.rows.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = noravi::fuzz::replyText(data, size);
    check(text);
    if (!text.isEmpty())
        check(text.chopped(1));
    return 0;
}
