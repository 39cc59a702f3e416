#pragma once

#include "render/parsing/ReplyBlocks.h"

namespace noravi {

// What the text of a reply measures at one text size, for guessing the height of blocks not laid out.
struct ReplyTextMetrics {
    double lineHeight = 0; // a wrapped line of body text
    double charWidth = 0;  // the mean advance of body text
    double codeLineHeight = 0;
};

// The body text's metrics at a text scale, from the reply's fonts.
ReplyTextMetrics replyTextMetrics(double textScale);

// A guess of the height a block takes in a reply of `width` at the text size of `metrics` (its spaces above
// and below included), from the length of its text: close enough that a long reply's height hardly moves as
// its blocks are laid out. A spacer's and a rule's are exact.
double estimatedBlockHeight(const ReplyBlock& block, double width, const ReplyTextMetrics& metrics);

} // namespace noravi
