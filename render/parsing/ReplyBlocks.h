#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace noravi {

// One display block of an assistant reply, in reading order.
struct ReplyBlock {
    enum class Kind {
        Spacer,         // a blank line
        Heading,        // "# ", "## ", "### "
        BulletItem,     // "- " or "* ", indented under another item to nest
        NumberedItem,   // "12. ", likewise
        Paragraph,      // any other line
        DisplayFormula, // the text between two "$$"
        Table,          // a header row, a delimiter row ("|---|:-:|") and body rows
        CodeBlock,      // between two fences of "```" or "~~~"
        Rule,           // "---", "***" or "___" alone on a line
    };
    // How a table column's cells stand in their column, from the colons of the delimiter row.
    enum class Align { None, Left, Center, Right };

    Kind kind = Kind::Paragraph;
    // Heading level 1 to 3; 0 for every other kind.
    int headingLevel = 0;
    // What the block shows: the heading or line text, the item text after its marker, the TeX source of
    // a display formula, the code of a code block exactly as written. A table holds its Markdown source
    // (what copying it gives). Empty for a spacer and a rule.
    QString text;
    // The label of a numbered item: its digits exactly as written followed by ".".
    QString label;
    // How deep a list item stands under other items: 0 at the top.
    int listDepth = 0;
    // How many quote markers (">") stand before the line: 0 outside a quote.
    int quoteDepth = 0;
    // The language named after a code block's opening fence ("python", "r"); may be empty.
    QString language;
    // A table's rows, the header first, each with as many cells as the header; a cell keeps its inline
    // markup.
    QList<QStringList> rows;
    // One per column of a table.
    QList<Align> alignments;

    bool operator==(const ReplyBlock&) const = default;
};

} // namespace noravi

// Its members move by their bytes, so a long reply's list of blocks grows without moving each one.
Q_DECLARE_TYPEINFO(noravi::ReplyBlock, Q_RELOCATABLE_TYPE);

namespace noravi {

// Whether a text is a whole reply or the part of one revealed so far.
enum class ReplyText {
    Finished,
    // What may still become a table row or a display formula is held back until it can be drawn as one:
    // a line that starts with a pipe until it is whole (a table's header until its delimiter row begins),
    // a display formula until its closing "$$" (unless a blank line shows it is none). Drawn as typed, the
    // pipes would show as text, the columns would widen a letter at a time and a formula would show its
    // parser's error at every step.
    BeingRevealed,
};

// Splits a reply (finished or partly revealed) into its blocks. Every line of prose becomes exactly one
// block, except the lines of a table or a code block, which make one block together; paragraphs are never
// joined. Never fails: the empty text gives no blocks.
QList<ReplyBlock> parseBlocks(const QString& text, ReplyText state = ReplyText::Finished);

// The cells of one table row: split at the pipes that stand outside code spans and inline formulas and are
// not escaped with a backslash; the outer pipes are optional, every cell is trimmed and "\|" becomes "|".
QStringList tableCells(QStringView row);

// The unscaled font size of a heading of the given level (1 to 3).
double headingBaseSize(int level);

} // namespace noravi
