#pragma once

#include <QPointF>
#include <QRgb>
#include <optional>

namespace noravi::math {

// What a MathML element inherits from its ancestors.
struct Style {
    float fontSize = 14;      // px, at the current script level
    float levelZeroSize = 14; // what fontSize would be at script level 0 (mathsize changes it)
    int scriptLevel = 0;
    bool displayStyle = true;
    bool cramped = false; // TeX's cramped styles: superscripts are raised less
    // The em of <mspace> lengths, 0 for fontSize. KaTeX writes kerns and rules in the em of the style it
    // writes in: the formula's or an explicit switch's, never a script's (its HTML, like TeX, measures
    // a script's em in the text style's font), so scripts keep it.
    float spaceEm = 0;
    // The em of inter-atom spaces, 0 for fontSize. KaTeX draws the spaces between the atoms of a sizing
    // command (\tiny … \Huge) at the size outside it, its kerns at its own; a script's are the script's.
    float glueEm = 0;
    std::optional<QRgb> color;
    QPointF shadow; // \pmb's offset copy, in em
};

} // namespace noravi::math
