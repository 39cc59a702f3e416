#pragma once

class QTextDocument;

namespace noravi {

// When the last block of a laid-out document is longer than `longerThan` characters, ends it before the
// first of its lines that starts in its last `keep` characters (before its last line if none does), so that
// text appended later lays out only the lines after that. The new block takes the last block's formats and
// its direction. The split is kept only if both halves lay out exactly the lines the block had (same
// characters in the same places), so the text looks as it did; otherwise the block is joined again.
// Returns the document position of the block separator put in, or -1 when the block was left whole.
int splitTailBlock(QTextDocument* document, int longerThan, int keep);

} // namespace noravi
