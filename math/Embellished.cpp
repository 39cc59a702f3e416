#include "math/Embellished.h"

#include "math/LayoutContext.h"
#include "math/MathmlNode.h"

namespace noravi::math {
namespace {

bool isFunctionApplication(const MathmlNode& node) {
    return node.element == Element::Mo && node.text == QStringView(u"\u2061");
}

bool isBlankText(QStringView text) {
    // U+2063, U+200B and U+2060 are invisible but not spaces to Qt, so they are listed by hand.
    // Empty text counts as blank.
    for (QChar c : text) {
        if (!c.isSpace() && c != QChar(0x2063) && c != QChar(0x200B) && c != QChar(0x2060))
            return false;
    }
    return true;
}

// KaTeX's \rule is an <mspace> painted with mathbackground: ink, a box in TeX, no space.
bool isRule(const MathmlNode& node) {
    return node.element == Element::Mspace && node.hasAttribute(Attribute::MathBackground);
}

// Kerns and glue (\, \quad \ ): TeX leaves them out when it looks for an atom's neighbours.
bool isBlankSpacing(const MathmlNode& node) {
    switch (node.element) {
    case Element::Mspace:
        return !isRule(node);
    case Element::Mtext:
        return isBlankText(node.text);
    case Element::Mrow:
    case Element::Mstyle:
    case Element::Mphantom:
    case Element::Mpadded:
        if (node.children.empty())
            return false; // {} is an empty ordinary atom
        for (const auto& child : node.children) {
            if (!isBlankSpacing(*child))
                return false;
        }
        return true;
    default:
        return false;
    }
}

} // namespace

ResolvedOperator resolveOperator(const MathmlNode& mo, OperatorForm form) {
    ResolvedOperator result;
    if (const QString* explicitForm = mo.attribute(Attribute::Form)) {
        if (*explicitForm == u"prefix")
            form = OperatorForm::Prefix;
        else if (*explicitForm == u"postfix")
            form = OperatorForm::Postfix;
        else if (*explicitForm == u"infix")
            form = OperatorForm::Infix;
    }
    result.form = form;
    result.properties = lookupOperator(mo.text, form);
    OperatorProperties& p = result.properties;
    if (p.stretchyOnlyAsFence && mo.flag(Attribute::Fence) != true)
        p.stretchy = false;
    if (const auto value = mo.flag(Attribute::Stretchy))
        p.stretchy = *value;
    if (const auto value = mo.flag(Attribute::Symmetric))
        p.symmetric = *value;
    if (const auto value = mo.flag(Attribute::LargeOp))
        p.largeOp = *value;
    if (const auto value = mo.flag(Attribute::MovableLimits))
        p.movableLimits = *value;
    if (const auto value = mo.flag(Attribute::Fence)) {
        p.fence = *value;
        // \left and \right fences open and close whatever the character's usual class.
        if (*value && form != OperatorForm::Infix)
            p.atomClass = form == OperatorForm::Prefix ? AtomClass::Open : AtomClass::Close;
        // Inside a row an empty fence is \bigl. (or \bigr., which KaTeX's MathML does not tell apart):
        // TeX's evaluation bar \bigl. … \bigr| opens with it.
        else if (*value && mo.text.isEmpty())
            p.atomClass = AtomClass::Open;
    }
    if (mo.flag(Attribute::Separator) == true)
        p.atomClass = AtomClass::Punct;
    auto length = [&](Attribute attribute) -> std::optional<Length> {
        const QString* text = mo.attribute(attribute);
        return text ? parseLength(*text) : std::nullopt;
    };
    result.lspace = length(Attribute::Lspace);
    result.rspace = length(Attribute::Rspace);
    result.minSize = length(Attribute::MinSize);
    result.maxSize = length(Attribute::MaxSize);
    // \big|, \Big( and \bigg\uparrow (no l, r or m) come as a fence="false" of one fixed size; TeX makes them
    // ordinary atoms, whatever the character's own class.
    const QString* minSize = mo.attribute(Attribute::MinSize);
    const QString* maxSize = mo.attribute(Attribute::MaxSize);
    if (mo.flag(Attribute::Fence) == false && minSize && maxSize && *minSize == *maxSize)
        p.atomClass = AtomClass::Ord;
    return result;
}

bool isSpaceLike(const MathmlNode& node) {
    switch (node.element) {
    case Element::Mtext:
        // Visible text is an ordinary box to TeX: {+\text{hi}} is no binary operator.
        return node.children.empty() && node.text.trimmed().isEmpty();
    case Element::Mspace:
        return !isRule(node);
    case Element::Mrow:
    case Element::Mstyle:
    case Element::Mphantom:
    case Element::Mpadded:
        for (const auto& child : node.children) {
            if (!isSpaceLike(*child))
                return false;
        }
        return true;
    default:
        return false;
    }
}

// In msup the search follows the base, the first child; in a group it follows the only child that
// is not space-like. An mrow of mspace and "+" therefore leads to the "+", while "a+" has two
// candidates and gives null.
const MathmlNode* embellishedCore(const MathmlNode& node) {
    const MathmlNode* current = &node;
    // Bounds the descent to 64 nodes; an operator nested deeper is treated as if there were none.
    for (int guard = 0; guard < 64; ++guard) {
        switch (current->element) {
        case Element::Mo:
            return current;
        case Element::Msub:
        case Element::Msup:
        case Element::Msubsup:
        case Element::Munder:
        case Element::Mover:
        case Element::Munderover:
        case Element::Mfrac:
            if (current->children.empty())
                return nullptr;
            current = current->children.front().get();
            break;
        case Element::Mrow:
        case Element::Mstyle:
        case Element::Mphantom:
        case Element::Mpadded: {
            const MathmlNode* found = nullptr;
            for (const auto& child : current->children) {
                if (isSpaceLike(*child))
                    continue;
                if (found)
                    return nullptr;
                found = child.get();
            }
            if (!found)
                return nullptr;
            current = found;
            break;
        }
        default:
            return nullptr;
        }
    }
    return nullptr;
}

AtomClass atomClassOf(const MathmlNode& node, const LayoutContext& context) {
    if (const MathmlNode* core = embellishedCore(node)) {
        const ResolvedOperator op = resolveOperator(*core, context.formOf(core));
        if (op.lspace || op.rspace)
            return op.properties.invisible ? AtomClass::None : AtomClass::Ord;
        return op.properties.atomClass;
    }
    if (node.element == Element::Mrow && node.children.size() >= 2) {
        // \left…\right groups are Inner atoms; a group ending in U+2061 is a function name (\lim, \log).
        const MathmlNode* first = embellishedCore(*node.children.front());
        const MathmlNode* last = embellishedCore(*node.children.back());
        // KaTeX's MathML leaves out a null delimiter (\left. or \right.), so one fence is enough; \bigl and
        // \bigr come with a fixed size.
        auto isLeftRightFence = [](const MathmlNode* mo) {
            return mo && mo->flag(Attribute::Fence) == true && !mo->hasAttribute(Attribute::MinSize);
        };
        // A fraction with its delimiters (\binom, \genfrac) is one ordinary atom, as TeX's generalized
        // fraction is; \left( … \right) around a fraction without rule is rare enough to share it.
        const MathmlNode* middle = node.children[1].get();
        while (middle->element == Element::Mstyle && middle->children.size() == 1)
            middle = middle->children.front().get();
        const QString* thickness = middle->attribute(Attribute::LineThickness);
        if (node.children.size() == 3 && middle->element == Element::Mfrac && thickness &&
            (*thickness == u"0px" || *thickness == u"0") && isLeftRightFence(first) && isLeftRightFence(last))
            return AtomClass::Ord;
        if (isLeftRightFence(first) || isLeftRightFence(last))
            return AtomClass::Inner;
        if (isFunctionApplication(*node.children.back()))
            return AtomClass::Op;
    }
    if (node.element == Element::Msub || node.element == Element::Msup || node.element == Element::Msubsup ||
        node.element == Element::Munder || node.element == Element::Mover ||
        node.element == Element::Munderover) {
        // A function name with limits or scripts keeps the class of its name.
        if (!node.children.empty() && node.children.front()->element == Element::Mrow)
            return atomClassOf(*node.children.front(), context);
    }
    if (isBlankSpacing(node))
        return AtomClass::None;
    return AtomClass::Ord;
}

} // namespace noravi::math
