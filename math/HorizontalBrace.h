#pragma once

#include <QPainterPath>

namespace noravi::math {

// KaTeX draws \overbrace and \underbrace as a 0.548 em tall brace whose bar is 0.12 em thick, far bolder
// and taller than the font's brace assembly; formulas with braces keep KaTeX's height only with its shape.
struct HorizontalBraceParameters {
    float heightEm = 0.548f;
    float minWidthEm = 1.6f;
    float baseGapEm = 0.1f;  // between the brace and what it spans
    float labelGapEm = 0.2f; // between the brace and its label
};

// The brace as a filled outline `width` pixels wide, from y = 0 down to its height, at `emPx` pixels per
// em. An over brace has its tips down and its point up; an under brace the other way round.
QPainterPath horizontalBracePath(float width, float emPx, bool over);

} // namespace noravi::math
