#pragma once

#include <QColor>
#include <QStringView>
#include <optional>
#include <vector>

namespace noravi::math {

// A MathML length, optionally signed ("+0.6em" grows, "-1width" shrinks) and possibly in the pseudo-units
// of mpadded ("width", "height", "depth": multiples of the content's own dimension).
struct Length {
    enum class Unit { Em, Ex, Px, Mu, Percent, Number, Width, Height, Depth };
    enum class Sign { None, Plus, Minus };
    float value = 0;
    Unit unit = Unit::Px;
    Sign sign = Sign::None;
};

// Sizes a length resolves against.
struct LengthBasis {
    float em = 0;
    float ex = 0;
    float percentOf = 0; // what 100% and a bare number multiply
    float width = 0;     // pseudo-unit values (mpadded)
    float height = 0;
    float depth = 0;
};

std::optional<Length> parseLength(QStringView text);
// The signed magnitude; the sign prefix, if any, becomes the value's sign (the caller adds the increment).
float resolveLength(const Length& length, const LengthBasis& basis);
// Resolves an attribute that sets a dimension: a signed value is an increment of `current`.
float resolveDimension(const Length& length, const LengthBasis& basis, float current);

// "thin" "medium" "thick" as rule thicknesses relative to the default; MathML's named spaces
// ("thickmathspace"…) are parsed by parseLength as em lengths.
std::optional<float> parseLineThickness(QStringView text, const LengthBasis& basis, float defaultThickness);

std::optional<QColor> parseColor(QStringView text);

struct ScriptLevelChange {
    bool relative = false;
    int value = 0;
};
std::optional<ScriptLevelChange> parseScriptLevel(QStringView text);

std::vector<QStringView> splitWords(QStringView text);

// The border KaTeX writes for \fcolorbox: style="border: 0.04em solid blue".
struct CssBorder {
    Length width;
    QColor color;
};
std::optional<CssBorder> parseCssBorder(QStringView style);
// The offset of KaTeX's \pmb: style="text-shadow: 0.02em 0.01em 0.04px".
std::optional<std::pair<Length, Length>> parseCssTextShadow(QStringView style);

} // namespace noravi::math
