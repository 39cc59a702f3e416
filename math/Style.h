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
    std::optional<QRgb> color;
    QPointF shadow; // \pmb's offset copy, in em
};

} // namespace noravi::math
