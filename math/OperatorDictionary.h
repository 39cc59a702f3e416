#pragma once

#include <QStringView>
#include <cstdint>

namespace noravi::math {

// TeX's atom classes: they decide the space between neighbours in a row (TeXbook, chapter 18).
enum class AtomClass : std::uint8_t { Ord, Op, Bin, Rel, Open, Close, Punct, Inner, None };

enum class OperatorForm : std::uint8_t { Prefix, Infix, Postfix };

struct OperatorProperties {
    AtomClass atomClass = AtomClass::Ord;
    bool stretchy = false;
    bool vertical = true; // stretch direction
    bool symmetric = false;
    bool largeOp = false;
    bool movableLimits = false;
    bool fence = false;
    // Stretches only as a \left, \middle or \right fence (bars, vertical arrows, slashes): TeX draws
    // \mid, \uparrow and / at their own size.
    bool stretchyOnlyAsFence = false;
    bool invisible = false; // U+2061…U+2064: no glyph, no space
};

// The operator dictionary of this engine: classes follow KaTeX's symbol table (so spacing matches TeX),
// stretching and large-operator properties follow MathML Core's dictionary.
OperatorProperties lookupOperator(QStringView content, OperatorForm form);

} // namespace noravi::math
