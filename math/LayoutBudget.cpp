/*
 * Keeps running totals of a formula's cost and throws LayoutError once one passes its bound.
 */
#include "math/LayoutBudget.h"

#include "math/LayoutContext.h"

namespace noravi::math {

const char* tooLargeToDraw() {
    return "formula too large to draw";
}

void LayoutBudget::spendStretched(std::size_t parts) {
    ++m_stretched;
    m_stretchedParts += parts;
    // Reaching a bound is still allowed: the 500th stretched construct passes, the 501st throws.
    if (m_stretched > maxStretched || m_stretchedParts > maxStretchedParts)
        throw LayoutError(tooLargeToDraw());
}

void LayoutBudget::spendPieces(std::size_t pieces) {
    m_pieces += pieces;
    if (m_pieces > maxPieces)
        throw LayoutError(tooLargeToDraw());
}

} // namespace noravi::math
