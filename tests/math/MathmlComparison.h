#pragma once

#include <QString>

namespace noravi::math::testing {

// The one normalisation under which the native parser's MathML and KaTeX's must be equal: the tree
// written again with attributes sorted by name and whitespace between elements dropped (whitespace
// inside token elements is content and stays). Anything else (names, nesting, order of children,
// attribute values, characters) must match exactly. Malformed markup comes back unchanged.
QString comparableMathml(const QString& mathml);

} // namespace noravi::math::testing
