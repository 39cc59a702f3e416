#pragma once

#include <cstddef>

namespace noravi::math {

// What one formula may cost: the stretched constructs it lays out (each an outline built from up to a
// thousand parts) and the pieces it paints. Counted, not timed, so the same formula always ends the same
// way; past a bound the layout throws the LayoutError that becomes the formula's error line. The bounds
// sit far above any formula a reply holds and keep the worst one to a few tens of milliseconds.
class LayoutBudget {
public:
    static constexpr std::size_t maxStretched = 500;
    static constexpr std::size_t maxStretchedParts = 3'000;
    static constexpr std::size_t maxPieces = 50'000;

    // One stretched glyph, brace or radical sign of `parts` glyphs.
    void spendStretched(std::size_t parts);
    // Glyphs, rules, lines and outlines to paint.
    void spendPieces(std::size_t pieces);

    std::size_t stretched() const { return m_stretched; }
    std::size_t stretchedParts() const { return m_stretchedParts; }
    std::size_t pieces() const { return m_pieces; }

private:
    std::size_t m_stretched = 0;
    std::size_t m_stretchedParts = 0;
    std::size_t m_pieces = 0;
};

// The description after "Build Exception: " of a formula past its budget.
const char* tooLargeToDraw();

} // namespace noravi::math
