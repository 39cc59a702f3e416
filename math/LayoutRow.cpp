#include "math/Embellished.h"
#include "math/Layout.h"
#include "math/LayoutHelpers.h"

#include <array>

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

float interAtomSpace(AtomClass left, AtomClass right, const Style& style) {
    if (left == AtomClass::None || right == AtomClass::None)
        return 0;
    const int entry = spacingTable[static_cast<int>(left)][static_cast<int>(right)];
    if (entry < 0 && style.scriptLevel > 0)
        return 0;
    static constexpr std::array<int, 4> muPerEntry{0, 3, 4, 5};
    return static_cast<float>(muPerEntry[std::abs(entry)]) * mu(style);
}

bool isLineBreak(const MathmlNode& node) {
    if (node.element != Element::Mspace)
        return false;
    const QString* value = node.attribute(Attribute::LineBreak);
    return value && *value == u"newline";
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
    Box box;
};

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

// KaTeX sets a run of letters of one font as one word: a slanted letter keeps its italic correction only
// at the end of the run (TFG is narrower than T, F and G set apart).
bool continuesWord(const RowItem& item, const RowItem& next) {
    auto isLetter = [](const RowItem& i) {
        return i.node->element == Element::Mi && i.node->children.empty() &&
               i.node->text.toUcs4().size() == 1;
    };
    return item.box.italicCorrection > 0 && isLetter(item) && isLetter(next) &&
           item.node->attributes == next.node->attributes;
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
    std::vector<RowItem> items;
    items.reserve(children.size());
    for (const auto& child : children) {
        RowItem item;
        item.node = child.get();
        item.core = embellishedCore(*child);
        items.push_back(std::move(item));
    }
    assignForms(items, context);
    assignClasses(items, context);

    // A row that is itself an embellished operator passes its stretch size on to its core.
    const bool passThrough = stretch && owner && embellishedCore(*owner);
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
        item.box = layoutNode(*item.node, style, context, passThrough && item.core ? stretch : nullptr);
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
            item.box = layoutNode(*item.node, style, context, &request);
    }

    Box row;
    row.children.reserve(items.size());
    float x = 0;
    const RowItem* previous = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        RowItem& item = items[i];
        if (item.atomClass != AtomClass::None) {
            if (previous)
                x += interAtomSpace(previous->atomClass, item.atomClass, style);
            previous = &item;
        }
        x += explicitSpace(item.core, Attribute::Lspace, style, context);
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
        x += width + explicitSpace(item.core, Attribute::Rspace, style, context);
    }
    row.width = x;
    return row;
}

} // namespace

Box layoutRow(NodeList children, const Style& style, LayoutContext& context, const StretchRequest* stretch,
              const MathmlNode* owner) {
    std::vector<NodeList> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (isLineBreak(*children[i])) {
            lines.push_back(children.subspan(start, i - start));
            start = i + 1;
        }
    }
    if (lines.empty())
        return layoutLine(children, style, context, stretch, owner);
    lines.push_back(children.subspan(start));

    // Forced line breaks (\\ or \newline outside an environment): lines centred under each other, a
    // baselineskip of 1.2 em apart unless they would come closer than 0.1 em.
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
            y += std::max(1.2f * style.fontSize,
                          boxes[i - 1].descent + boxes[i].ascent + 0.1f * style.fontSize);
        if (i == 0)
            stack.ascent = boxes[i].ascent;
        stack.descent = y + boxes[i].descent;
        const float x = (width - boxes[i].width) / 2;
        stack.place(std::move(boxes[i]), x, y);
    }
    return stack;
}

} // namespace noravi::math
