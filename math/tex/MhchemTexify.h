#pragma once

#include "math/tex/MhchemParser.h"

namespace noravi::math::tex::mhchem {

// mhchem's texify.go: the TeX of a parser output, braced unless `inner` (or a 1st-level escape is in it).
// Throws Failure for what mhchem refuses (an unknown bond).
QString texify(const Items& items, bool inner = false);

} // namespace noravi::math::tex::mhchem
