#include "math/MathmlNormalizer.h"

#include "math/Embellished.h"
#include "math/MathmlNode.h"

#include <algorithm>

namespace noravi::math {
namespace {

bool isFunctionApplication(const MathmlNode& node) {
    return node.element == Element::Mo && node.text == QStringView(u"\u2061") && node.children.empty();
}

std::size_t expectedChildren(Element element) {
    switch (element) {
    case Element::Msub:
    case Element::Msup:
    case Element::Munder:
    case Element::Mover:
    case Element::Mfrac:
    case Element::Mroot:
        return 2;
    case Element::Msubsup:
    case Element::Munderover:
        return 3;
    default:
        return 0;
    }
}

std::unique_ptr<MathmlNode> makeRow(std::vector<std::unique_ptr<MathmlNode>> children) {
    auto row = std::make_unique<MathmlNode>();
    row->element = Element::Mrow;
    row->children = std::move(children);
    return row;
}

// KaTeX writes an operator name used as a script as the name followed by U+2061, both children of the
// script element: the pair is one script.
void foldSurplusChildren(MathmlNode& node) {
    const std::size_t expected = expectedChildren(node.element);
    auto& children = node.children;
    if (expected == 0 || children.size() <= expected)
        return;
    for (std::size_t i = 1; i < children.size() && children.size() > expected;) {
        if (!isFunctionApplication(*children[i])) {
            ++i;
            continue;
        }
        std::vector<std::unique_ptr<MathmlNode>> pair;
        pair.push_back(std::move(children[i - 1]));
        pair.push_back(std::move(children[i]));
        children[i - 1] = makeRow(std::move(pair));
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (children.size() > expected) {
        std::vector<std::unique_ptr<MathmlNode>> rest;
        for (std::size_t i = expected - 1; i < children.size(); ++i)
            rest.push_back(std::move(children[i]));
        children.resize(expected - 1);
        children.push_back(makeRow(std::move(rest)));
    }
}

void removeAttribute(MathmlNode& node, Attribute name) {
    std::erase_if(node.attributes, [name](const auto& pair) { return pair.first == name; });
}

// <mo><mo>=</mo></mo> (\mathrel{…}), <mo><mover>…</mover></mo> (\stackrel) and <mi><munder>…</munder></mi>
// (\underset) are tokens holding markup; the markup itself is the element MathML Core knows.
void unwrapTokenMarkup(MathmlNode& node) {
    for (int guard = 0; guard < 64; ++guard) {
        if (!isTokenElement(node.element) || !node.text.isEmpty() || node.children.size() != 1)
            return;
        MathmlNode& child = *node.children.front();
        if (node.element == Element::Mo && child.element == Element::Mo) {
            // The outer operator's class and spacing are what TeX asked for (\mathrel{\boldsymbol{=}}).
            removeAttribute(child, Attribute::Lspace);
            removeAttribute(child, Attribute::Rspace);
            // A \big delimiter's fence="false" says "ordinary atom", which the outer class overrides.
            if (child.flag(Attribute::Fence) == false)
                removeAttribute(child, Attribute::Fence);
            for (auto& attribute : node.attributes) {
                removeAttribute(child, attribute.first);
                child.attributes.push_back(std::move(attribute));
            }
        } else if (node.element == Element::Mo) {
            if (!node.attributes.empty() || !embellishedCore(child))
                return;
        } else if (node.element == Element::Mi) {
            if (!node.attributes.empty() || isTokenElement(child.element))
                return;
        } else {
            return;
        }
        auto moved = std::move(node.children.front());
        node = std::move(*moved);
    }
}

// KaTeX's HTML draws \xrightarrow and mhchem's arrows at least this wide (its stretchy SVG table) and pads
// the label by 0.5 em on each side; its MathML asks for 3 em and 0.3 em instead.
std::optional<float> katexArrowMinWidth(QStringView arrow) {
    if (arrow.size() != 1)
        return std::nullopt;
    switch (arrow.front().unicode()) {
    case 0x2192: // →
    case 0x2190: // ←
        return 1.469f;
    case 0x21D2: // ⇒
    case 0x21D0: // ⇐
        return 1.526f;
    case 0x2194: // ↔
    case 0x21D4: // ⇔
    case 0x21CC: // ⇌
    case 0x21CB: // ⇋
    case 0x21C4: // ⇄
    case 0x21C6: // ⇆
        return 1.75f;
    case 0x21AA: // ↪
    case 0x21A9: // ↩
        return 1.08f;
    case 0x21A6: // ↦
        return 1.5f;
    case 0x21C0: // ⇀
    case 0x21C1: // ⇁
    case 0x21BC: // ↼
    case 0x21BD: // ↽
    case 0x21A0: // ↠
    case 0x219E: // ↞
    case 0x003D: // = (\xlongequal)
        return 0.888f;
    default:
        return std::nullopt;
    }
}

void setAttribute(MathmlNode& node, Attribute name, QString value) {
    removeAttribute(node, name);
    node.attributes.emplace_back(name, std::move(value));
}

void fitKatexArrow(MathmlNode& node) {
    if (node.element != Element::Mover && node.element != Element::Munder &&
        node.element != Element::Munderover)
        return;
    if (node.children.empty())
        return;
    MathmlNode& arrow = *node.children.front();
    const QString* minSize = arrow.attribute(Attribute::MinSize);
    if (arrow.element != Element::Mo || arrow.flag(Attribute::Stretchy) != true || !minSize ||
        *minSize != u"3.0em")
        return;
    const auto width = katexArrowMinWidth(arrow.text);
    if (!width)
        return;
    setAttribute(arrow, Attribute::MinSize, QString::number(*width) + QStringLiteral("em"));
    for (std::size_t i = 1; i < node.children.size(); ++i) {
        MathmlNode& label = *node.children[i];
        const QString* padWidth = label.attribute(Attribute::Width);
        const QString* padLeft = label.attribute(Attribute::Lspace);
        if (label.element == Element::Mpadded && padWidth && *padWidth == u"+0.6em" && padLeft &&
            *padLeft == u"0.3em") {
            setAttribute(label, Attribute::Width, QStringLiteral("+1em"));
            setAttribute(label, Attribute::Lspace, QStringLiteral("0.5em"));
        }
    }
}

bool isNewline(const MathmlNode& node) {
    const QString* linebreak = node.attribute(Attribute::LineBreak);
    return node.element == Element::Mspace && linebreak && *linebreak == u"newline";
}

// TeX breaks lines only at the formula's outer level: a \\ inside a group does nothing.
void dropNestedNewlines(MathmlNode& node, bool outerLevel) {
    if (!outerLevel && isRowLike(node.element))
        std::erase_if(node.children, [](const auto& child) { return isNewline(*child); });
}

// The outer level is the <math> element and a row that is its only child.
// KaTeX writes \not= as "=" and U+0338: the precomposed ≠ is one character the font and the operator
// dictionary know.
void composeNegation(MathmlNode& node) {
    if (node.element == Element::Mo && node.text.size() >= 2 && node.text.back() == QChar(0x0338))
        node.text = node.text.normalized(QString::NormalizationForm_C);
}

bool isKern(const MathmlNode& node, QStringView width) {
    const QString* value = node.attribute(Attribute::Width);
    return node.element == Element::Mspace && node.children.empty() && value && *value == width &&
           node.attributes.size() == 1;
}

// An array comes from the TeX pre-pass as {\kern0.5em\begin{array}…\end{array}\kern0.5em} (KaTeX's MathML
// drops the outer \arraycolsep): the kerns become the table's own frame spacing, so \hline spans them.
void foldArrayPadding(MathmlNode& node) {
    if (node.element != Element::Mrow || node.children.size() != 3 || !node.attributes.empty())
        return;
    auto& children = node.children;
    if (children[1]->element != Element::Mtable || !isKern(*children[0], u"0.5em") ||
        !isKern(*children[2], u"0.5em") || children[1]->hasAttribute(Attribute::FrameSpacing))
        return;
    auto table = std::move(children[1]);
    table->attributes.emplace_back(Attribute::FrameSpacing, QStringLiteral("0.5em 0em"));
    node = std::move(*table);
}

// KaTeX's sizing commands (\tiny … \Huge) set a size relative to the formula's, not to the script they
// stand in, and switch script styles to text style; its MathML writes only mathsize="2.488em".
void resetScriptLevelOfSizing(MathmlNode& node) {
    if (node.element != Element::Mstyle || node.hasAttribute(Attribute::ScriptLevel))
        return;
    const QString* size = node.attribute(Attribute::MathSize);
    if (size && size->endsWith(u"em"))
        node.attributes.emplace_back(Attribute::ScriptLevel, QStringLiteral("0"));
}

void normalizeNode(MathmlNode& node, bool outerLevel) {
    const bool soleRow = node.element == Element::Math && node.children.size() == 1;
    for (auto& child : node.children)
        normalizeNode(*child, soleRow && child->element == Element::Mrow && child->attributes.empty());
    dropNestedNewlines(node, outerLevel);
    composeNegation(node);
    foldArrayPadding(node);
    unwrapTokenMarkup(node);
    foldSurplusChildren(node);
    fitKatexArrow(node);
    resetScriptLevelOfSizing(node);
}

} // namespace

void normalizeMathml(MathmlNode& root) {
    normalizeNode(root, true);
}

} // namespace noravi::math
