#pragma once

#include "math/tex/PrepassMacros.h"

#include <QStringView>
#include <span>

namespace noravi::math::tex {

// The parser's macro tables (TexParser.cpp), for its expansion functions (TexMacroExpansion.cpp).
// KaTeX's macros whose expansion is TeX, by name, or null.
const TexMacro* findKatexMacro(QStringView name);
// The macros the parser defines itself (\pmod, \bmod, \llap…).
std::span<const TexMacro> parserMacros();
// KaTeX's accents of text (\' \` \^…), which the parser reads before its function table.
bool isTextAccentCommand(QStringView name);

} // namespace noravi::math::tex
