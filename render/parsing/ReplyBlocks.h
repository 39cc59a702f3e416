#pragma once

#include <QList>
#include <QString>

namespace noravi {

// One display block of an assistant reply, in reading order.
struct ReplyBlock {
    enum class Kind {
        Spacer,         // a blank line
        Heading,        // "# ", "## ", "### "
        BulletItem,     // "- " or "* "
        NumberedItem,   // "12. "
        Paragraph,      // any other line
        DisplayFormula, // the text between two "$$"
    };

    Kind kind = Kind::Paragraph;
    // Heading level 1 to 3; 0 for every other kind.
    int headingLevel = 0;
    // What the block shows: the heading or line text, the item text after its marker, or the TeX source of
    // a display formula. Empty for a spacer.
    QString text;
    // The label of a numbered item: its digits exactly as written followed by ".".
    QString label;

    bool operator==(const ReplyBlock&) const = default;
};

// Splits a reply (finished or partly revealed) into its blocks. Every line of prose becomes exactly one
// block; lines are never joined. Never fails: the empty text gives no blocks.
QList<ReplyBlock> parseBlocks(const QString& text);

// The unscaled font size of a heading of the given level (1 to 3).
double headingBaseSize(int level);

} // namespace noravi
