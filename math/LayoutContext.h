#pragma once

#include "math/AttributeValues.h"
#include "math/FontCollection.h"
#include "math/LayoutBudget.h"
#include "math/MathTable.h"
#include "math/OperatorDictionary.h"
#include "math/Style.h"
#include "math/TextShaper.h"

#include <stdexcept>
#include <unordered_map>

namespace noravi::math {

struct MathmlNode;

// A formula that cannot be laid out; its message follows "Build Exception: ".
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The size a stretchy operator is asked to cover: ascent and descent along the block axis, or a width.
struct StretchRequest {
    bool vertical = true;
    float ascent = 0;
    float descent = 0;
    float width = 0;
    // The size is TeX's own choice (a generalised fraction's delimiters), not content to cover.
    bool exact = false;
};

// Fonts, constants and bookkeeping shared by the layout of one formula.
class LayoutContext {
public:
    LayoutContext(FontCollection& fonts, TextShaper& shaper);

    FontCollection& fonts;
    const FontFace& mathFont;
    const MathTable& table;
    TextShaper& shaper;

    float toPx(float fontUnits, const Style& style) const {
        return fontUnits * style.fontSize / mathFont.unitsPerEm();
    }
    // A MATH constant in pixels at the style's size; nullopt when the font has no MATH table.
    std::optional<float> constant(MathConstant constant, const Style& style) const;
    float axisHeight(const Style& style) const;
    float ruleThickness(const Style& style) const;
    float ex(const Style& style) const { return toPx(mathFont.xHeight(), style); }
    LengthBasis basis(const Style& style, float percentOf = 0) const;
    // The basis of <mspace> lengths (see Style::spaceEm).
    LengthBasis spaceBasis(const Style& style) const;

    // The font size at a script level, scaled down by the MATH percentages; levels past 2 keep the
    // scriptscript size, as in TeX. After a sizing command, TeX's own script sizes of that size.
    float sizeAtLevel(float levelZeroSize, int level) const;
    Style withScriptLevel(Style style, int level) const;
    Style scriptStyle(const Style& style, bool cramped) const;

    // Operator forms decided by the row that holds the operator.
    void setForm(const MathmlNode* op, OperatorForm form) { m_forms[op] = form; }
    OperatorForm formOf(const MathmlNode* op) const;

    // The formula's own font size, which KaTeX's sizing commands (\tiny … \Huge) are multiples of; 0 when
    // unknown.
    float formulaSize = 0;

    // What the formula has cost so far; past its bounds, a LayoutError.
    LayoutBudget budget;

    // Guards against pathological trees that passed the reader's limits.
    static constexpr int maxDepth = 300;
    int depth = 0;

private:
    std::unordered_map<const MathmlNode*, OperatorForm> m_forms;
};

class DepthGuard {
public:
    explicit DepthGuard(LayoutContext& context) : m_context(context) {
        if (++m_context.depth > LayoutContext::maxDepth)
            throw LayoutError("formula nested too deeply");
    }
    ~DepthGuard() { --m_context.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    LayoutContext& m_context;
};

} // namespace noravi::math
