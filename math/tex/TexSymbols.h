#pragma once

#include <QStringView>

namespace noravi::math::tex {

// KaTeX's symbol groups: the first six are atoms (rendered as operators), the rest ordinary symbols.
enum class SymbolGroup {
    bin,
    close,
    inner,
    open,
    punct,
    rel,
    accentToken,
    mathord,
    opToken,
    spacing,
    textord
};

enum class Mode { Math, Text };

struct Symbol {
    const char16_t* name;
    const char16_t* replacement;
    SymbolGroup group;
    bool hasReplacement;
    // KaTeX reads the name as a macro or function first; only its replacement text is used.
    bool shadowed;
};

inline bool isAtom(SymbolGroup group) {
    return group <= SymbolGroup::rel;
}

// KaTeX 0.16.4's symbol table for a mode. Names KaTeX reads as macros or functions first are found only
// with `shadowedToo` (for their replacement text).
const Symbol* findSymbol(Mode mode, QStringView name, bool shadowedToo = false);

} // namespace noravi::math::tex
