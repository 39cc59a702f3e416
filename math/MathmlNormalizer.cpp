#include "math/MathmlNormalizer.h"

#include "math/AttributeValues.h"
#include "math/Embellished.h"
#include "math/KatexBoxIdioms.h"
#include "math/MathmlNode.h"
#include "math/OperatorDictionary.h"

#include <QStringList>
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
}

void removeAttribute(MathmlNode& node, Attribute name) {
    std::erase_if(node.attributes, [name](const auto& pair) { return pair.first == name; });
}

void setAttribute(MathmlNode& node, Attribute name, QString value) {
    removeAttribute(node, name);
    node.attributes.emplace_back(name, std::move(value));
}

bool isUnderOverWithBase(const MathmlNode& node) {
    return (node.element == Element::Mover || node.element == Element::Munder ||
            node.element == Element::Munderover) &&
           !node.children.empty();
}

// KaTeX sets the base of \overset, \underset and \stackrel as the symbol it is: an arrow there does not
// stretch over its label as MathML's dictionary would have it.
void keepLimitBaseUnstretched(MathmlNode& node) {
    if (!isUnderOverWithBase(node))
        return;
    MathmlNode& base = *node.children.front();
    if (base.element == Element::Mo && !base.hasAttribute(Attribute::Stretchy))
        base.attributes.emplace_back(Attribute::Stretchy, QStringLiteral("false"));
}

// <mo><mo>=</mo></mo> (\mathrel{…}), <mo><mtext>=</mtext></mo> (\mathrel{\textbf{=}}),
// <mo><mover>…</mover></mo> (\stackrel) and <mi><munder>…</munder></mi> (\underset) are tokens holding
// markup; the markup itself is the element MathML Core knows.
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
        } else if (node.element == Element::Mo && child.element == Element::Mtext && child.children.empty()) {
            // \mathrel{\textbf{=}}: the text is the operator's, in the text's variant.
            node.text = std::move(child.text);
            for (auto& attribute : child.attributes) {
                removeAttribute(node, attribute.first);
                node.attributes.push_back(std::move(attribute));
            }
            node.children.clear();
            return;
        } else if (node.element == Element::Mo) {
            if (!node.attributes.empty() || !embellishedCore(child))
                return;
        } else if (node.element == Element::Mi) {
            if (!node.attributes.empty() || isTokenElement(child.element))
                return;
        } else {
            return;
        }
        keepLimitBaseUnstretched(child);
        auto moved = std::move(node.children.front());
        node = std::move(*moved);
    }
}

bool isSingleCharacter(const QString& text) {
    return text.size() == 1 || (text.size() == 2 && text.front().isHighSurrogate());
}

// KaTeX writes \mathop{\delta} and \mathop{+} as an <mo> holding the one symbol as markup (its \mathrel
// of one symbol is that symbol as an <mo>, and its \mathbin, \mathopen… carry spacing attributes). TeX
// spaces it as a large operator without limits, as it does a function name: MathML's form of that is the
// symbol followed by U+2061.
void operatorAtomAsFunctionName(MathmlNode& node, bool scriptBase) {
    if (node.element != Element::Mo || !node.text.isEmpty() || !node.attributes.empty() ||
        node.children.size() != 1)
        return;
    MathmlNode& symbol = *node.children.front();
    if (!symbol.children.empty() || !isSingleCharacter(symbol.text))
        return;
    const bool letter = symbol.text.front().isLetter();
    if (symbol.element == Element::Mo) {
        if (!symbol.attributes.empty() || lookupOperator(symbol.text, OperatorForm::Prefix).largeOp)
            return;
    } else if (symbol.element != Element::Mi) {
        return;
    }
    if (scriptBase) {
        // With scripts it stays a symbol of its own size, whose scripts sit as on a letter.
        symbol.element = Element::Mi;
        if (!letter && !symbol.hasAttribute(Attribute::MathVariant))
            symbol.attributes.emplace_back(Attribute::MathVariant, QStringLiteral("normal"));
    } else {
        // TeX centres an operator of one symbol on the axis (rule 13), as a large operator is; a letter
        // keeps the italic an identifier of one letter has.
        if (symbol.element == Element::Mi && letter && !symbol.hasAttribute(Attribute::MathVariant))
            symbol.attributes.emplace_back(Attribute::MathVariant, QStringLiteral("italic"));
        symbol.element = Element::Mo;
        setAttribute(symbol, Attribute::LargeOp, QStringLiteral("true"));
        setAttribute(symbol, Attribute::MovableLimits, QStringLiteral("false"));
        setAttribute(symbol, Attribute::Stretchy, QStringLiteral("false"));
        setAttribute(symbol, Attribute::Lspace, QStringLiteral("0em"));
        setAttribute(symbol, Attribute::Rspace, QStringLiteral("0em"));
    }
    auto apply = std::make_unique<MathmlNode>();
    apply->element = Element::Mo;
    apply->text = QStringLiteral("\u2061");
    node.element = Element::Mrow;
    node.children.push_back(std::move(apply));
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

// The arrows of {CD} are 3 em at least in KaTeX's HTML too, with their labels padded by 0.278 em on the
// left and 0.556 em on the right; its MathML marks the diagram by its column spacing alone.
bool isCommutativeDiagram(const MathmlNode& node) {
    const QString* spacing = node.attribute(Attribute::ColumnSpacing);
    return node.element == Element::Mtable && spacing && *spacing == u"0.5em";
}

void fitKatexArrow(MathmlNode& node, bool inDiagram) {
    if (!isUnderOverWithBase(node))
        return;
    MathmlNode& arrow = *node.children.front();
    const QString* minSize = arrow.attribute(Attribute::MinSize);
    if (arrow.element != Element::Mo || arrow.flag(Attribute::Stretchy) != true || !minSize ||
        *minSize != u"3.0em")
        return;
    const auto width = inDiagram ? std::optional<float>(3.0f) : katexArrowMinWidth(arrow.text);
    if (!width)
        return;
    setAttribute(arrow, Attribute::MinSize, QString::number(*width) + QStringLiteral("em"));
    const QString labelWidth = inDiagram ? QStringLiteral("+0.8333em") : QStringLiteral("+1em");
    const QString labelLeft = inDiagram ? QStringLiteral("0.2778em") : QStringLiteral("0.5em");
    for (std::size_t i = 1; i < node.children.size(); ++i) {
        MathmlNode& label = *node.children[i];
        const QString* padWidth = label.attribute(Attribute::Width);
        const QString* padLeft = label.attribute(Attribute::Lspace);
        if (label.element == Element::Mpadded && padWidth && *padWidth == u"+0.6em" && padLeft &&
            *padLeft == u"0.3em") {
            setAttribute(label, Attribute::Width, labelWidth);
            setAttribute(label, Attribute::Lspace, labelLeft);
        }
    }
}

bool isOverlappingLabel(const MathmlNode& node) {
    if (node.element == Element::Mstyle && node.children.size() == 1)
        return isOverlappingLabel(*node.children.front());
    const QString* width = node.attribute(Attribute::Width);
    return node.element == Element::Mpadded && width && *width == u"0";
}

// A vertical arrow of {CD} is a relation between its two labels, which KaTeX's HTML lays over the arrow's
// sides without the space of a relation.
void unspaceDiagramArrow(MathmlNode& node) {
    if (node.element != Element::Mrow || node.children.size() != 3 ||
        !isOverlappingLabel(*node.children[0]) || !isOverlappingLabel(*node.children[2]))
        return;
    MathmlNode& arrow = *node.children[1];
    if (arrow.element != Element::Mo)
        return;
    setAttribute(arrow, Attribute::Lspace, QStringLiteral("0em"));
    setAttribute(arrow, Attribute::Rspace, QStringLiteral("0em"));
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

bool isWordSpaceText(const MathmlNode& node) {
    return node.element == Element::Mtext && node.children.empty() && !node.text.isEmpty() &&
           std::all_of(node.text.begin(), node.text.end(),
                       [](QChar c) { return c == u' ' || c == u'\u00A0'; });
}

// KaTeX writes the spaces of \texttt{a b} (and of \textbf, \textit…) as <mtext> of their own without the
// text's mathvariant; between two runs of one variant a space is that variant's (a typewriter space is as
// wide as a typewriter letter).
void giveSpacesTheirTextsVariant(MathmlNode& node) {
    if (!isRowLike(node.element))
        return;
    auto& children = node.children;
    for (std::size_t i = 1; i + 1 < children.size(); ++i) {
        MathmlNode& space = *children[i];
        if (!isWordSpaceText(space) || space.hasAttribute(Attribute::MathVariant))
            continue;
        std::size_t next = i + 1;
        while (next + 1 < children.size() && isWordSpaceText(*children[next]) &&
               !children[next]->hasAttribute(Attribute::MathVariant))
            ++next;
        const MathmlNode& before = *children[i - 1];
        const MathmlNode& after = *children[next];
        const QString* variant = before.attribute(Attribute::MathVariant);
        const QString* afterVariant = after.attribute(Attribute::MathVariant);
        if (before.element != Element::Mtext || after.element != Element::Mtext || !variant ||
            !afterVariant || *variant != *afterVariant)
            continue;
        space.attributes.emplace_back(Attribute::MathVariant, *variant);
    }
}

// KaTeX writes \c{C} (and Ç, which it decomposes) as a cedilla over the letter; the cedilla hangs below
// it, and the precomposed letter is drawn by the font as it is meant to be.
void composeCedilla(MathmlNode& node) {
    if (node.element != Element::Mover || node.children.size() != 2)
        return;
    const MathmlNode& base = *node.children[0];
    const MathmlNode& accent = *node.children[1];
    if (base.element != Element::Mtext && base.element != Element::Mi)
        return;
    if (base.text.size() != 1 || !base.children.empty() || accent.element != Element::Mo ||
        accent.text != QStringView(u"\u00B8"))
        return;
    const QString composed = (base.text + QChar(0x0327)).normalized(QString::NormalizationForm_C);
    if (composed.size() != 1)
        return;
    auto letter = std::move(node.children[0]);
    letter->text = composed;
    node = std::move(*letter);
}

bool isKern(const MathmlNode& node, QStringView width) {
    const QString* value = node.attribute(Attribute::Width);
    return node.element == Element::Mspace && node.children.empty() && value && *value == width &&
           node.attributes.size() == 1;
}

bool isArrayFrame(const MathmlNode& node) {
    return node.element == Element::Menclose && node.children.size() == 1 &&
           node.children.front()->element == Element::Mtable;
}

// An array comes from the TeX pre-pass as {\kern0.5em\begin{array}…\end{array}\kern0.5em} (KaTeX's MathML
// drops the outer \arraycolsep): the kerns become the table's own frame spacing, so \hline spans them.
// The rules of an array's frame (below) hug the table: the padding goes inside them.
void foldArrayPadding(MathmlNode& node) {
    if (node.element != Element::Mrow || node.children.size() != 3 || !node.attributes.empty())
        return;
    auto& children = node.children;
    MathmlNode* table = children[1].get();
    if (isArrayFrame(*table))
        table = table->children.front().get();
    if (table->element != Element::Mtable || !isKern(*children[0], u"0.5em") ||
        !isKern(*children[2], u"0.5em") || table->hasAttribute(Attribute::FrameSpacing))
        return;
    table->attributes.emplace_back(Attribute::FrameSpacing, QStringLiteral("0.5em 0em"));
    auto kept = std::move(children[1]);
    node = std::move(*kept);
}

bool hasClass(const MathmlNode& node, QStringView name) {
    const QString* value = node.attribute(Attribute::Class);
    if (!value)
        return false;
    const auto classes = splitWords(*value);
    return std::any_of(classes.begin(), classes.end(), [&](QStringView c) { return c == name; });
}

std::unique_ptr<MathmlNode> makeElement(Element element, QString text = {}) {
    auto made = std::make_unique<MathmlNode>();
    made->element = element;
    made->text = std::move(text);
    return made;
}

// KaTeX's \not is a relation of no width whose slash, 0.14 em to 0.64 em right of it, crosses what follows
// (U+0338 alone is that relation in the operator dictionary);
// its MathML puts U+0338 on the next letter (x̸) or alone before a group. As a letter's combining mark the
// slash loses the relation's spaces and stands over the letter.
std::unique_ptr<MathmlNode> negationSlash() {
    auto slash = makeElement(Element::Mo, QStringLiteral("\u0338"));
    slash->attributes.emplace_back(Attribute::Stretchy, QStringLiteral("false"));
    auto lapped = makeElement(Element::Mpadded);
    lapped->attributes.emplace_back(Attribute::Width, QStringLiteral("0em"));
    // Latin Modern's U+0338 hangs 0.069 em to 0.458 em left of its origin: centred on KaTeX's slash.
    lapped->attributes.emplace_back(Attribute::Lspace, QStringLiteral("0.6525em"));
    lapped->children.push_back(std::move(slash));
    return lapped;
}

void splitNegationSlash(MathmlNode& node) {
    if (!isRowLike(node.element))
        return;
    auto& children = node.children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        MathmlNode& child = *children[i];
        if ((child.element != Element::Mi && child.element != Element::Mn) || !child.children.empty() ||
            !child.text.endsWith(QChar(0x0338)))
            continue;
        const QString base = child.text.chopped(1);
        if (!base.isEmpty() && !(base.size() == 1 || (base.size() == 2 && base.front().isHighSurrogate())))
            continue;
        if (base.isEmpty()) {
            children[i] = negationSlash();
            continue;
        }
        child.text = base;
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(i), negationSlash());
        ++i;
    }
}

// The value of a MathML list attribute for each of `count` columns (the last value repeats).
QStringList expandList(const MathmlNode& node, Attribute attribute, std::size_t count,
                       const QString& fallback) {
    QStringList values;
    if (const QString* text = node.attribute(attribute)) {
        for (QStringView word : splitWords(*text))
            values << word.toString();
    }
    if (values.isEmpty())
        values << fallback;
    while (static_cast<std::size_t>(values.size()) < count)
        values << values.back();
    while (static_cast<std::size_t>(values.size()) > count)
        values.removeLast();
    return values;
}

void setAttributeValue(MathmlNode& node, Attribute name, QString value) {
    removeAttribute(node, name);
    node.attributes.emplace_back(name, std::move(value));
}

// Numbered environments (equation, gather, align) come with cells for KaTeX's stylesheet: "mtr-glue" that
// centres the rows and an empty "mml-eqn-num" the stylesheet's counter fills with (1), (2)… The numbers
// become a column of their own, a quad right of the body as KaTeX's HTML sets them; a row without a
// number (\nonumber) leaves its cell empty.
void numberEquations(MathmlNode& node) {
    if (node.element != Element::Mtable)
        return;
    bool numbered = false;
    std::size_t bodyColumns = 0;
    for (const auto& row : node.children) {
        if (row->element != Element::Mtr)
            return;
        std::size_t cells = 0;
        for (const auto& cell : row->children) {
            if (hasClass(*cell, u"mml-eqn-num"))
                numbered = true;
            else if (!hasClass(*cell, u"mtr-glue"))
                ++cells;
        }
        bodyColumns = std::max(bodyColumns, cells);
    }
    if (!numbered || bodyColumns == 0)
        return;
    int counter = 0;
    for (auto& row : node.children) {
        std::vector<std::unique_ptr<MathmlNode>> body;
        std::unique_ptr<MathmlNode> number;
        for (auto& cell : row->children) {
            if (hasClass(*cell, u"mml-eqn-num"))
                number = std::move(cell);
            else if (!hasClass(*cell, u"mtr-glue"))
                body.push_back(std::move(cell));
        }
        while (body.size() < bodyColumns)
            body.push_back(makeElement(Element::Mtd));
        auto label = makeElement(Element::Mtd);
        if (number && !number->children.empty())
            label->children = std::move(number->children);
        else if (number)
            label->children.push_back(makeElement(Element::Mtext, QStringLiteral("(%1)").arg(++counter)));
        body.push_back(std::move(label));
        row->children = std::move(body);
    }
    QStringList spacing =
        expandList(node, Attribute::ColumnSpacing, bodyColumns - 1, QStringLiteral("0.8em"));
    spacing << QStringLiteral("1em");
    QStringList align = expandList(node, Attribute::ColumnAlign, bodyColumns, QStringLiteral("center"));
    align << QStringLiteral("left");
    setAttributeValue(node, Attribute::ColumnSpacing, spacing.join(u' '));
    setAttributeValue(node, Attribute::ColumnAlign, align.join(u' '));
}

// KaTeX's HTML sets a \tag a quad right of the body; its MathML wraps the two in a full-width table whose
// columns would otherwise stand MathML's 0.8 em apart.
void spaceTag(MathmlNode& node) {
    const QString* width = node.attribute(Attribute::Width);
    if (node.element == Element::Mtable && width && *width == u"100%" &&
        !node.hasAttribute(Attribute::ColumnSpacing))
        node.attributes.emplace_back(Attribute::ColumnSpacing, QStringLiteral("1em"));
}

// KaTeX 0.16 names the sides of an array's frame crosswise: "top" and "bottom" for the rules of | before
// the first and after the last column, "left" and "right" for \hline above the first and below the last
// row.
void uncrossArrayFrame(MathmlNode& node) {
    if (!isArrayFrame(node))
        return;
    const QString* notation = node.attribute(Attribute::Notation);
    if (!notation)
        return;
    QStringList sides;
    for (QStringView word : splitWords(*notation)) {
        if (word == u"top")
            sides << QStringLiteral("left");
        else if (word == u"bottom")
            sides << QStringLiteral("right");
        else if (word == u"left")
            sides << QStringLiteral("top");
        else if (word == u"right")
            sides << QStringLiteral("bottom");
        else
            sides << word.toString();
    }
    setAttribute(node, Attribute::Notation, sides.join(u' '));
}

// KaTeX's phantoms are ordinary atoms whatever they hide; MathML would space a phantom operator
// (\vphantom{\int}) as the operator.
void spacePhantomAsOrdinary(MathmlNode& node) {
    if (node.element != Element::Mphantom)
        return;
    const MathmlNode* core = embellishedCore(node);
    if (!core)
        return;
    auto& op = const_cast<MathmlNode&>(*core);
    setAttribute(op, Attribute::Lspace, QStringLiteral("0em"));
    setAttribute(op, Attribute::Rspace, QStringLiteral("0em"));
}

// The TeX pre-pass writes \int\limits_a^b as \mathop{\int\limits_a}\limits^b (so that KaTeX's MathML
// sets limits at all): <mover><munder>∫ a</munder> b</mover> is one operator with two limits, which TeX
// sets along the sign's slant.
void foldNestedLimits(MathmlNode& node) {
    if (node.element != Element::Mover || node.children.size() != 2 || !node.attributes.empty())
        return;
    MathmlNode& inner = *node.children.front();
    if (inner.element != Element::Munder || inner.children.size() != 2 || !inner.attributes.empty())
        return;
    const MathmlNode& base = *inner.children.front();
    if (base.element != Element::Mo || !lookupOperator(base.text, OperatorForm::Prefix).largeOp)
        return;
    auto over = std::move(node.children.back());
    auto under = std::move(inner.children.back());
    auto sign = std::move(inner.children.front());
    // The nesting stands for \limits: the limits stay above and below in text style too.
    if (!sign->hasAttribute(Attribute::MovableLimits))
        sign->attributes.emplace_back(Attribute::MovableLimits, QStringLiteral("false"));
    node.element = Element::Munderover;
    node.children.clear();
    node.children.push_back(std::move(sign));
    node.children.push_back(std::move(under));
    node.children.push_back(std::move(over));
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

// `limitBase`: the node is the base of an under/over element (\stackrel's, \underset's) or the markup of
// an operator (\mathrel{\mathop{:}}), whose operator atom takes the class of what holds it.
// `scriptBase`: the node is the base of a script element.
void normalizeNode(MathmlNode& node, bool outerLevel, bool inDiagram, bool limitBase, bool scriptBase) {
    // Before the children are unwrapped: \mathop{:} and \mathrel{\mathop{:}} differ only in their nesting.
    if (!limitBase)
        operatorAtomAsFunctionName(node, scriptBase);
    const bool soleRow = node.element == Element::Math && node.children.size() == 1;
    inDiagram = inDiagram || isCommutativeDiagram(node);
    const bool underOver = node.element == Element::Munder || node.element == Element::Mover ||
                           node.element == Element::Munderover;
    const bool operatorMarkup = node.element == Element::Mo && node.text.isEmpty();
    const bool scripts =
        node.element == Element::Msub || node.element == Element::Msup || node.element == Element::Msubsup;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        MathmlNode& child = *node.children[i];
        normalizeNode(child, soleRow && child.element == Element::Mrow && child.attributes.empty(), inDiagram,
                      (underOver && i == 0) || operatorMarkup, scripts && i == 0);
    }
    dropNestedNewlines(node, outerLevel);
    composeNegation(node);
    splitNegationSlash(node);
    giveSpacesTheirTextsVariant(node);
    composeCedilla(node);
    uncrossArrayFrame(node);
    numberEquations(node);
    spaceTag(node);
    foldArrayPadding(node);
    unwrapTokenMarkup(node);
    foldSurplusChildren(node);
    foldNestedLimits(node);
    spacePhantomAsOrdinary(node);
    fitKatexArrow(node, inDiagram);
    if (inDiagram)
        unspaceDiagramArrow(node);
    resetScriptLevelOfSizing(node);
    rewriteUncolouredRule(node);
    rewriteRaisedRule(node);
    rewriteRaiseBox(node);
    rewriteColorBox(node);
    rewriteVcenter(node);
    rewriteTagTable(node);
    rewriteArrayRowSpacing(node);
}

} // namespace

void normalizeMathml(MathmlNode& root) {
    normalizeNode(root, true, false, false, false);
}

} // namespace noravi::math
