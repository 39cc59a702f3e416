#pragma once

#include "math/tex/TexParser.h"

#include <functional>
#include <initializer_list>
#include <string_view>

namespace noravi::math::tex {

// Registers \def, \gdef, \edef, \xdef, \let, \futurelet, \global and \long with the function table.
void addDefinitionFunctions(
    const std::function<void(std::initializer_list<std::u16string_view>, FunctionSpec)>& add);

} // namespace noravi::math::tex
