#include "math/Embellished.h"
#include "math/Layout.h"
#include "math/LayoutHelpers.h"

#include <array>
#include <string_view>

namespace noravi::math {
namespace {

// TeX's inter-atom spacing (TeXbook, chapter 18): 1 thin (3 mu), 2 medium (4 mu), 3 thick (5 mu);
// negative entries apply only outside script styles.
constexpr std::array<std::array<int, 8>, 8> spacingTable{{
    //  Ord Op Bin Rel Open Close Punct Inner
    {{0, 1, -2, -3, 0, 0, 0, -1}},     // Ord
    {{1, 1, 0, -3, 0, 0, 0, -1}},      // Op
    {{-2, -2, 0, 0, -2, 0, 0, -2}},    // Bin
    {{-3, -3, 0, 0, -3, 0, 0, -3}},    // Rel
    {{0, 0, 0, 0, 0, 0, 0, 0}},        // Open
    {{0, 1, -2, -3, 0, 0, 0, -1}},     // Close
    {{-1, -1, 0, -1, -1, -1, -1, -1}}, // Punct
    {{-1, 1, -2, -3, -1, 0, -1, -1}},  // Inner
}};

// The space is measured in the row's mu; it is left out when the atom on the right is in a script style.
float interAtomSpace(AtomClass left, AtomClass right, const Style& rowStyle, const Style& rightStyle) {
    if (left == AtomClass::None || right == AtomClass::None)
        return 0;
    const int entry = spacingTable[static_cast<int>(left)][static_cast<int>(right)];
    if (entry < 0 && rightStyle.scriptLevel > 0)
        return 0;
    static constexpr std::array<int, 4> muPerEntry{0, 3, 4, 5};
    const float em = rowStyle.glueEm > 0 ? rowStyle.glueEm : rowStyle.fontSize;
    return static_cast<float>(muPerEntry[std::abs(entry)]) * em / 18;
}

bool isLineBreak(const MathmlNode& node) {
    if (node.element != Element::Mspace)
        return false;
    const QString* value = node.attribute(Attribute::LineBreak);
    return value && *value == u"newline";
}

// \\[len] comes as the line break's height.
float lineBreakGap(const MathmlNode& node, const Style& style, const LayoutContext& context) {
    const QString* value = node.attribute(Attribute::Height);
    const auto length = value ? parseLength(*value) : std::nullopt;
    return length ? std::clamp(resolveLength(*length, context.basis(style)), -10 * style.fontSize,
                               10 * style.fontSize)
                  : 0;
}

// \lvert and \rvert come as <mo stretchy="false">∣</mo> alike; they alternate between opening and closing.
bool isPairedBar(const MathmlNode& node) {
    return node.element == Element::Mo && node.flag(Attribute::Stretchy) == false &&
           !node.hasAttribute(Attribute::Fence) && (node.text == u"\u2223" || node.text == u"\u2225");
}

struct RowItem {
    const MathmlNode* node = nullptr;
    const MathmlNode* core = nullptr; // embellished operator core, if any
    AtomClass atomClass = AtomClass::Ord;
    bool stretchesVertically = false;
    Style style;
    Box box;
};

// KaTeX draws a style or colour switch (\scriptstyle, \color) as no box of its own: an operator right after
// it spaces with the atoms before it, as in TeX, where a style change is no group. An unbraced switch runs
// to the end of its group, so its <mstyle> is the last child of a row; a braced one ({\scriptstyle a},
// \mathrlap{\scriptstyle c}) is a group of its own, which KaTeX's MathML does not tell, so only a last
// <mstyle> that opens with an operator is taken apart. Size switches are mostly braced and stay groups.
void collectItems(NodeList children, const Style& style, const LayoutContext& context, bool flatten,
                  std::vector<RowItem>& items) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        const MathmlNode& child = *children[i];
        if (flatten && i + 1 == children.size() && child.element == Element::Mstyle &&
            !child.children.empty() && embellishedCore(*child.children.front()) &&
            !child.hasAttribute(Attribute::MathSize)) {
            collectItems(child.children, applyStyleAttributes(child, style, context), context, true, items);
            continue;
        }
        RowItem item;
        item.node = &child;
        item.core = embellishedCore(child);
        item.style = style;
        items.push_back(std::move(item));
    }
}

// Forms (MathML Core): the first operator of a row with several children is prefix, the last postfix.
void assignForms(std::vector<RowItem>& items, LayoutContext& context) {
    std::vector<std::size_t> significant;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!isSpaceLike(*items[i].node))
            significant.push_back(i);
    }
    for (std::size_t k = 0; k < significant.size(); ++k) {
        RowItem& item = items[significant[k]];
        if (!item.core)
            continue;
        OperatorForm form = OperatorForm::Infix;
        if (significant.size() > 1 && k == 0)
            form = OperatorForm::Prefix;
        else if (significant.size() > 1 && k + 1 == significant.size())
            form = OperatorForm::Postfix;
        context.setForm(item.core, form);
    }
}

// TeX's rules 5 and 6: a binary operator with nothing to its left, or after an operator, relation, opening
// or punctuation, is ordinary; so is one before a relation, closing or punctuation.
void assignClasses(std::vector<RowItem>& items, const LayoutContext& context) {
    bool barOpen = false;
    RowItem* previous = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        RowItem& item = items[i];
        item.atomClass = atomClassOf(*item.node, context);
        // A name followed by U+2061 FUNCTION APPLICATION (\sin, \ln, \operatorname) is an operator atom.
        if (i + 1 < items.size() && items[i + 1].node->element == Element::Mo &&
            items[i + 1].node->text == QStringView(u"\u2061") && item.atomClass == AtomClass::Ord)
            item.atomClass = AtomClass::Op;
        if (item.core && isPairedBar(*item.core)) {
            item.atomClass = barOpen ? AtomClass::Close : AtomClass::Open;
            barOpen = !barOpen;
        }
        if (item.atomClass == AtomClass::None)
            continue;
        if (item.atomClass == AtomClass::Bin) {
            const AtomClass before = previous ? previous->atomClass : AtomClass::Open;
            if (before == AtomClass::Bin || before == AtomClass::Op || before == AtomClass::Rel ||
                before == AtomClass::Open || before == AtomClass::Punct)
                item.atomClass = AtomClass::Ord;
        }
        if (previous && previous->atomClass == AtomClass::Bin &&
            (item.atomClass == AtomClass::Rel || item.atomClass == AtomClass::Close ||
             item.atomClass == AtomClass::Punct))
            previous->atomClass = AtomClass::Ord;
        previous = &item;
    }
    if (previous && previous->atomClass == AtomClass::Bin)
        previous->atomClass = AtomClass::Ord;
}

float explicitSpace(const MathmlNode* core, Attribute which, const Style& style,
                    const LayoutContext& context) {
    if (!core)
        return 0;
    const QString* value = core->attribute(which);
    if (!value)
        return 0;
    const auto length = parseLength(*value);
    return length ? resolveLength(*length, context.basis(style)) : 0;
}

// KaTeX's accent skew of its math italic letters (cmmi's kern with the skew character), in groups of equal
// skew; letters it does not list come as 0.
int katexSkewGroup(char32_t c) {
    static constexpr std::array<std::u32string_view, 6> groups{
        U"A", U"BCEFGMNOPQRSTXZlpqtwβεζθρςφ", U"DHKceorsyzδηιοχ", U"Iξψ", U"Jdf", U"LUguvxαμντυ"};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].find(c) != std::u32string_view::npos)
            return int(i) + 1;
    }
    return 0;
}

// KaTeX sets a run of letters of one font as one word where they have the same accent skew: a slanted
// letter keeps its italic correction only at the end of such a run (TF is narrower than T and F set
// apart, but VP and Fx keep the V's and the F's).
bool continuesWord(const RowItem& item, const RowItem& next) {
    auto letter = [](const RowItem& i) -> char32_t {
        if (i.node->element != Element::Mi || !i.node->children.empty())
            return 0;
        const auto text = i.node->text.toUcs4();
        return text.size() == 1 ? text.front() : 0;
    };
    const char32_t first = letter(item);
    const char32_t second = letter(next);
    return item.box.italicCorrection > 0 && first && second &&
           item.node->attributes == next.node->attributes && katexSkewGroup(first) == katexSkewGroup(second);
}

// KaTeX's \binom and \genfrac: a fence, a fraction without rule, a fence.
bool isGeneralizedFraction(const std::vector<RowItem>& items) {
    if (items.size() != 3 || !items[0].stretchesVertically || !items[2].stretchesVertically)
        return false;
    const MathmlNode& fraction = *items[1].node;
    const QString* thickness = fraction.attribute(Attribute::LineThickness);
    return fraction.element == Element::Mfrac && thickness && (*thickness == u"0px" || *thickness == u"0") &&
           items[0].core->flag(Attribute::Fence) == true && items[2].core->flag(Attribute::Fence) == true;
}

// One line of a row: stretchy operators grow to the height of the other children.
Box layoutLine(NodeList children, const Style& style, LayoutContext& context, const StretchRequest* stretch,
               const MathmlNode* owner) {
    // A row that is itself an embellished operator passes its stretch size on to its core.
    const bool passThrough = stretch && owner && embellishedCore(*owner);
    // A switch that is all of its row sets the row's own style, spaces included (KaTeX's glue options).
    const bool flatten = !passThrough && children.size() > 1;
    std::vector<RowItem> items;
    items.reserve(children.size());
    collectItems(children, style, context, flatten, items);
    assignForms(items, context);
    assignClasses(items, context);
    for (RowItem& item : items) {
        if (!item.core || passThrough)
            continue;
        const ResolvedOperator op = resolveOperator(*item.core, context.formOf(item.core));
        item.stretchesVertically = op.properties.stretchy && op.properties.vertical;
    }

    float ascent = 0;
    float descent = 0;
    bool anyFixed = false;
    for (RowItem& item : items) {
        if (item.stretchesVertically)
            continue;
        item.box = layoutNode(*item.node, item.style, context, passThrough && item.core ? stretch : nullptr);
        ascent = std::max(ascent, item.box.ascent);
        descent = std::max(descent, item.box.descent);
        anyFixed = true;
    }
    StretchRequest request;
    request.vertical = true;
    request.ascent = anyFixed ? ascent : 0;
    request.descent = anyFixed ? descent : 0;
    if (isGeneralizedFraction(items)) {
        // TeX sizes \binom's delimiters to delim1 (display) or delim2, whatever the content.
        const float size = (style.displayStyle ? 2.39f : 1.01f) * style.fontSize;
        const float axis = context.axisHeight(style);
        request.ascent = size / 2 + axis;
        request.descent = size / 2 - axis;
        request.exact = true;
    }
    for (RowItem& item : items) {
        if (item.stretchesVertically)
            item.box = layoutNode(*item.node, item.style, context, &request);
    }

    Box row;
    row.children.reserve(items.size());
    float x = 0;
    const RowItem* previous = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        RowItem& item = items[i];
        if (item.atomClass != AtomClass::None) {
            if (previous)
                x += interAtomSpace(previous->atomClass, item.atomClass, style, item.style);
            previous = &item;
        }
        x += explicitSpace(item.core, Attribute::Lspace, item.style, context);
        row.ascent = std::max(row.ascent, item.box.ascent);
        row.descent = std::max(row.descent, item.box.descent);
        float width = item.box.width;
        if (i + 1 < items.size() && continuesWord(item, items[i + 1]))
            width -= item.box.italicCorrection;
        // A group is a box, not a character: TeX gives it neither italic correction nor character
        // script placement, but an accent still centres on its one letter.
        if (items.size() == 1 && item.box.topAccentAttachment)
            row.topAccentAttachment = x + *item.box.topAccentAttachment;
        row.place(std::move(item.box), x, 0);
        x += width + explicitSpace(item.core, Attribute::Rspace, item.style, context);
    }
    row.width = x;
    return row;
}

// KaTeX's HTML stacks forced lines as CSS line boxes: line-height 1.2 around its main font's 0.903 em ascent
// and 0.272 em descent, so a line holds at least this much above and below its baseline; \\[len] adds len.
struct LineBoxParameters {
    float minAscentEm = 0.9155f;
    float minDescentEm = 0.2845f;
};

} // namespace

Box layoutRow(NodeList children, const Style& style, LayoutContext& context, const StretchRequest* stretch,
              const MathmlNode* owner) {
    std::vector<NodeList> lines;
    std::vector<float> extraGaps;
    std::size_t start = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (isLineBreak(*children[i])) {
            lines.push_back(children.subspan(start, i - start));
            extraGaps.push_back(lineBreakGap(*children[i], style, context));
            start = i + 1;
        }
    }
    if (lines.empty())
        return layoutLine(children, style, context, stretch, owner);
    lines.push_back(children.subspan(start));

    // Lines centred under each other (a display centres them).
    const LineBoxParameters parameters;
    const float minAscent = parameters.minAscentEm * style.fontSize;
    const float minDescent = parameters.minDescentEm * style.fontSize;
    std::vector<Box> boxes;
    float width = 0;
    for (NodeList line : lines) {
        boxes.push_back(layoutLine(line, style, context, nullptr, nullptr));
        width = std::max(width, boxes.back().width);
    }
    Box stack;
    stack.width = width;
    float y = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i > 0)
            y += std::max(minDescent, boxes[i - 1].descent) + extraGaps[i - 1] +
                 std::max(minAscent, boxes[i].ascent);
        if (i == 0)
            stack.ascent = boxes[i].ascent;
        stack.descent = y + boxes[i].descent;
        const float x = (width - boxes[i].width) / 2;
        stack.place(std::move(boxes[i]), x, y);
    }
    return stack;
}

} // namespace noravi::math
