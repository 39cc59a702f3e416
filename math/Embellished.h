#pragma once

#include "math/AttributeValues.h"
#include "math/OperatorDictionary.h"

#include <optional>

namespace noravi::math {

struct MathmlNode;
class LayoutContext;

// An <mo> with its dictionary entry, its form and the attributes that override them.
struct ResolvedOperator {
    OperatorProperties properties;
    OperatorForm form = OperatorForm::Infix;
    std::optional<Length> lspace;
    std::optional<Length> rspace;
    std::optional<Length> minSize;
    std::optional<Length> maxSize;
};

ResolvedOperator resolveOperator(const MathmlNode& mo, OperatorForm form);

// Space-like elements (MathML Core): mtext, mspace, and rows of only those. They do not stop an
// operator from being embellished and take no part in spacing decisions.
bool isSpaceLike(const MathmlNode& node);

// The <mo> at the core of an embellished operator (an mo, a script or fraction whose first child is one,
// or a row holding one and otherwise only space-like elements); null when the node is not one.
const MathmlNode* embellishedCore(const MathmlNode& node);

// The TeX class of a row child, for the spacing table.
AtomClass atomClassOf(const MathmlNode& node, const LayoutContext& context);

} // namespace noravi::math
