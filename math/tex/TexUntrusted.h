#pragma once

#include "math/tex/TexParser.h"

#include <functional>
#include <initializer_list>
#include <string_view>

namespace noravi::math::tex {

// Registers the commands KaTeX renders only for trusted input (\href, \url, \includegraphics and the
// \html… extensions) with the function table. The converter trusts no formula: each reads its arguments
// as KaTeX does and stands as its own name in KaTeX's error colour.
void addUntrustedFunctions(
    const std::function<void(std::initializer_list<std::u16string_view>, FunctionSpec)>& add);

} // namespace noravi::math::tex
