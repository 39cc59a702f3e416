/*
 * Flattens a reply into plain text by parsing it into blocks and appending each one to a single
 * string. Prose, list items and table cells also pass through the inline parser, which strips
 * their markers; other text is copied as the block parser left it.
 */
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
        // Skipped before the separator is added, so these blocks leave no empty line behind.
        if (block.kind == ReplyBlock::Kind::Spacer || block.kind == ReplyBlock::Kind::Rule)
            continue;
        if (!out.isEmpty())
            out += u'\n';
        switch (block.kind) {
        case ReplyBlock::Kind::Heading:
        case ReplyBlock::Kind::DisplayFormula:
        case ReplyBlock::Kind::CodeBlock:
            // Not read for inline markup: a formula "a*b*c" would lose its asterisks as italics
            // and become "abc".
            out += block.text;
            break;
        case ReplyBlock::Kind::Table:
            // A row per line, its cells as they read in the drawn table.
            for (qsizetype r = 0; r < block.rows.size(); ++r) {
                if (r > 0)
                    out += u'\n';
                for (qsizetype c = 0; c < block.rows[r].size(); ++c) {
                    if (c > 0)
                        out += QStringLiteral(" · ");
                    // Cells are parsed one at a time, so a marker can't pair with one in the next
                    // cell.
                    appendRuns(out, block.rows[r][c]);
                }
            }
            break;
        case ReplyBlock::Kind::BulletItem:
            out += QStringLiteral("• ");
            appendRuns(out, block.text);
            break;
        case ReplyBlock::Kind::NumberedItem:
            // The label already holds its period, as in "3.".
            out += block.label + u' ';
            appendRuns(out, block.text);
            break;
        case ReplyBlock::Kind::Paragraph:
        case ReplyBlock::Kind::Spacer:
        case ReplyBlock::Kind::Rule:
            appendRuns(out, block.text);
            break;
        }
    }
    return out;
}

} // namespace noravi
