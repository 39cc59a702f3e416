// KaTeX's MathML builder for expressions, symbols and scripts.
#include "math/tex/MathmlBuilder.h"

#include "math/tex/TexErrors.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace noravi::math::tex {

// Turns a parsed formula into a MathML tree and then into markup. buildMathml passes the result of
// buildMathmlRow to mathmlDocument; the row itself comes from buildExpression, which calls
// buildGroup for its nodes, and buildGroup picks a builder by the node's kind. Builders for nodes
// with content call back into buildGroup or buildExpression, so the tree is walked recursively
// with the options handed down by const reference. A font, spacing command or node kind that has
// no case here throws Decline, which nothing in this code catches, so a single such node ends the
// whole build.
int BuildOptions::size() const {
    // KaTeX's sizeStyleMap: the size of a script and a scriptscript at each text size.
    static constexpr int scripts[11][2] = {{1, 1}, {1, 1}, {1, 1}, {2, 1}, {2, 1}, {3, 1},
                                           {4, 2}, {6, 3}, {7, 6}, {8, 7}, {10, 9}};
    // The row is textSize - 1, so textSize must stay within 1 to 11. At the default 6 the row is
    // {3, 1}: a script has size 3 and a scriptscript size 1.
    if (style == StyleSize::Script)
        return scripts[textSize - 1][0];
    if (style == StyleSize::ScriptScript)
        return scripts[textSize - 1][1];
    return textSize;
}

// Goes through size(), so the style counts as well as the text size. At textSize 6 the factor is
// 1.0 in display style, 0.7 for a script (size 3) and 0.5 for a scriptscript (size 1).
double BuildOptions::sizeMultiplier() const {
    static constexpr double multipliers[11] = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.44, 1.728, 2.074, 2.488};
    return multipliers[size() - 1];
}
namespace {

const char16_t romanMetrics[] = {
#include "math/tex/RomanMetrics.inc"
};

// The scripts KaTeX renders in text without metrics of their own (its supportedCodepoint).
bool isSupportedScript(char16_t c) {
    // Both ends of a pair belong to its block. The pairs need no order, since they are tested one
    // after another.
    constexpr std::pair<char16_t, char16_t> blocks[] = {
        {0x0100, 0x024f}, {0x0300, 0x036f}, {0x0400, 0x04ff}, {0x0530, 0x058f}, {0x0900, 0x109f},
        {0x10a0, 0x10ff}, {0x3000, 0x30ff}, {0x4e00, 0x9faf}, {0xff00, 0xff60}, {0xac00, 0xd7af}};
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [c](const auto& block) { return c >= block.first && c <= block.second; });
}

// KaTeX's getCharacterMetrics for its roman font: whether it knows the text's first character.
bool hasRomanMetrics(const QString& text, Mode mode) {
    if (text.isEmpty())
        return false;
    // Only the first UTF-16 unit is judged. A character beyond the basic plane is therefore seen
    // as its high surrogate, which lies in none of the script blocks.
    const char16_t c = text[0].unicode();
    // The binary search needs the included table in ascending order; an entry out of place could
    // be missed.
    if (std::binary_search(std::begin(romanMetrics), std::end(romanMetrics), c))
        return true;
    return mode == Mode::Text && isSupportedScript(c);
}

// KaTeX's getVariant; an empty string for none.
QString variant(const Node& node, const BuildOptions& options) {
    // The order of the tests sets the priority: text family first, then shape and weight, then the
    // math font. Typewriter text returns before shape and weight are read, so bold typewriter is
    // plain monospace.
    if (options.fontFamily == u"texttt")
        return QStringLiteral("monospace");
    if (options.fontFamily == u"textsf") {
        if (options.fontShape == u"textit" && options.fontWeight == u"textbf")
            return QStringLiteral("sans-serif-bold-italic");
        if (options.fontShape == u"textit")
            return QStringLiteral("sans-serif-italic");
        if (options.fontWeight == u"textbf")
            return QStringLiteral("bold-sans-serif");
        return QStringLiteral("sans-serif");
    }
    // The combined test has to come before the single ones, or bold italic text would return as
    // italic and lose its weight.
    if (options.fontShape == u"textit" && options.fontWeight == u"textbf")
        return QStringLiteral("bold-italic");
    if (options.fontShape == u"textit")
        return QStringLiteral("italic");
    if (options.fontWeight == u"textbf")
        return QStringLiteral("bold");
    const QString& font = options.font;
    if (font.isEmpty() || font == u"mathnormal")
        return {};
    if (font == u"mathit")
        return QStringLiteral("italic");
    // Everything but a TextOrd becomes bold-italic here, atoms included; buildAtom looks for
    // exactly that value on binary operators.
    if (font == u"boldsymbol")
        return node.kind == NodeKind::TextOrd ? QStringLiteral("bold") : QStringLiteral("bold-italic");
    if (font == u"mathbf")
        return QStringLiteral("bold");
    if (font == u"mathbb")
        return QStringLiteral("double-struck");
    if (font == u"mathfrak")
        return QStringLiteral("fraktur");
    if (font == u"mathscr" || font == u"mathcal")
        return QStringLiteral("script");
    if (font == u"mathsf")
        return QStringLiteral("sans-serif");
    if (font == u"mathtt")
        return QStringLiteral("monospace");
    // \mathrm: "normal" where the roman font has the character.
    if (font != u"mathrm")
        throw Decline{};
    if (node.text == u"\\imath" || node.text == u"\\jmath")
        return {};
    // The metrics are looked up for the character that will be shown. Without the replacement, a
    // command would be judged by its leading backslash.
    const Symbol* symbol = findSymbol(node.mode, node.text, true);
    const QString text =
        symbol && symbol->hasReplacement ? QString::fromUtf16(symbol->replacement) : node.text;
    // An empty result is no failure: buildOrd then falls back to italic for a MathOrd and to
    // normal for a TextOrd.
    return hasRomanMetrics(text, node.mode) ? QStringLiteral("normal") : QString();
}

// Chooses an element together with the variant assumed for it, and writes mathvariant only where
// the wanted variant differs. A MathOrd x without a font wants italic, which mi already assumes,
// so nothing is written; under \mathbf it gets "bold".
MathmlNode buildOrd(const Node& node, const BuildOptions& options) {
    // A typewriter font keeps the ligatures' characters as typed.
    const QChar first = node.text.isEmpty() ? QChar() : node.text.front();
    // The length and first-character tests rule out other text before the full comparisons run.
    const bool isLigature = node.text.size() > 1 && (first == u'-' || first == u'`' || first == u'\'') &&
                            (node.text == QStringView(u"--") || node.text == QStringView(u"---") ||
                             node.text == QStringView(u"``") || node.text == QStringView(u"''"));
    // Characters 4 and 5 are "tt" in both "texttt" and "mathtt", so one test serves both names. A
    // shorter or empty name gives a view that does not match.
    const bool typewriter = isLigature && (QStringView(options.fontFamily).mid(4, 2) == u"tt" ||
                                           QStringView(options.font).mid(4, 2) == u"tt");
    MathmlNode text = typewriter ? MathmlNode::textNode(node.text) : makeText(node.text, node.mode);
    const char* type;
    const char* defaultVariant;
    if (node.kind == NodeKind::MathOrd) {
        type = "mi";
        defaultVariant = "italic";
    } else if (node.mode == Mode::Text) {
        type = "mtext";
        defaultVariant = "normal";
    } else if (std::any_of(node.text.begin(), node.text.end(),
                           [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        // One digit anywhere in the text is enough to make it a number, and buildExpression can
        // then join it to a neighbouring mn.
        type = "mn";
        defaultVariant = "normal";
    } else if (node.text == u"\\prime") {
        type = "mo";
        // The empty default never equals the chosen variant, which is filled in below when empty,
        // so a prime always carries mathvariant.
        defaultVariant = "";
    } else {
        type = "mi";
        // The fallback for a TextOrd is normal, not italic, so an upright symbol without a font
        // gets mathvariant="normal". It needs this because a single character in mi is italic by
        // default.
        defaultVariant = "italic";
    }
    QString chosen = variant(node, options);
    if (chosen.isEmpty())
        chosen = node.kind == NodeKind::MathOrd ? QStringLiteral("italic") : QStringLiteral("normal");
    MathmlNode element = MathmlNode::element(type, {std::move(text)});
    if (chosen != QLatin1String(defaultVariant))
        element.setAttribute("mathvariant", chosen);
    return element;
}

// Only binary operators consult the font, and only bold-italic is written for them; under \mathbf
// the sign stays unmarked. Families without a branch here become a plain mo.
MathmlNode buildAtom(const Node& node, const BuildOptions& options) {
    MathmlNode element = MathmlNode::element("mo", {makeText(node.text, node.mode)});
    if (node.family == SymbolGroup::bin) {
        QString chosen;
        chosen = variant(node, options);
        if (chosen == u"bold-italic")
            element.setAttribute("mathvariant", QStringLiteral("bold-italic"));
    } else if (node.family == SymbolGroup::punct) {
        element.setAttribute("separator", QStringLiteral("true"));
    } else if (node.family == SymbolGroup::open || node.family == SymbolGroup::close) {
        // Renderers stretch fences by default, so plain delimiters must refuse it to keep their
        // size beside tall content.
        element.setAttribute("stretchy", QStringLiteral("false"));
    }
    return element;
}

// The space is written as a no-break space because MathML trims ordinary white space at the ends
// of a token element.
MathmlNode buildSpacing(const Node& node) {
    const QString& text = node.text;
    if (text == u" " || text == u"\\ " || text == u"~" || text == u"\\space" || text == u"\\nobreakspace")
        return MathmlNode::element("mtext", {MathmlNode::textNode(QStringLiteral("\u00a0"))});
    if (text == u"\\allowbreak" || text == u"\\nobreak")
        return MathmlNode::element("mspace");
    throw Decline{};
}

// Accepts null, as a script may have no base.
bool isOperatorBase(const Node* base) {
    return base && (base->kind == NodeKind::Op || base->kind == NodeKind::OperatorName);
}

MathmlNode buildSupSub(const Node& node, const BuildOptions& options) {
    Node* base = node.base.get();
    // The mark must be set before the base is built, so that the operator's builder can see it. It
    // is written into the tree itself, even though node is const, and stays there after the build.
    if (isOperatorBase(base))
        base->parentIsSupSub = true;
    std::vector<MathmlNode> children;
    // Children go in as base, subscript, superscript, the order msubsup and munderover read them
    // in. A missing base still fills its place, since buildGroup turns null into an empty mrow.
    children.push_back(buildGroup(base, options));
    if (node.sub)
        children.push_back(buildGroup(node.sub.get(), options));
    if (node.sup)
        children.push_back(buildGroup(node.sup.get(), options));
    const bool display = options.style == StyleSize::Display;
    const bool op = base && base->kind == NodeKind::Op;
    const bool opName = base && base->kind == NodeKind::OperatorName;
    // A brace takes the script on its own side as its label.
    if (base && base->kind == NodeKind::HorizBrace && bool(node.sup) == base->isOver)
        return MathmlNode::element(base->isOver ? "mover" : "munder", std::move(children));
    const char* type;
    if (!node.sub) {
        // An Op with limits takes its script above in display style, or in any style if
        // alwaysHandleSupSub is set; otherwise it gets msup. An OperatorName needs
        // alwaysHandleSupSub in any case, plus limits or display style.
        if ((op && base->limits && (display || base->alwaysHandleSupSub)) ||
            (opName && base->alwaysHandleSupSub && (base->limits || display)))
            type = "mover";
        else
            type = "msup";
    } else if (!node.sup) {
        if ((op && base->limits && (display || base->alwaysHandleSupSub)) ||
            (opName && base->alwaysHandleSupSub && (base->limits || display)))
            type = "munder";
        else
            type = "msub";
    } else {
        // With both scripts an Op takes limits in display style only; alwaysHandleSupSub is not
        // consulted for it as it is in the two branches above. The OperatorName test stays the
        // same.
        if ((op && base->limits && display) ||
            (opName && base->alwaysHandleSupSub && (display || base->limits)))
            type = "munderover";
        else
            type = "msubsup";
    }
    return MathmlNode::element(type, std::move(children));
}

} // namespace

MathmlNode makeText(const QString& text, Mode mode) {
    const Symbol* symbol = findSymbol(mode, text, true);
    // Text that starts with 0xD835, the high surrogate of the mathematical alphanumeric
    // characters, is already the character wanted and is kept. The size test guards text[0]
    // against empty text.
    if (symbol && symbol->hasReplacement && !(text.size() > 0 && text[0].unicode() == 0xD835))
        // The symbol table is static: its text need not be copied.
        return MathmlNode::textNode(
            QString::fromRawData(reinterpret_cast<const QChar*>(symbol->replacement),
                                 std::char_traits<char16_t>::length(symbol->replacement)));
    return MathmlNode::textNode(text);
}

// A single node comes back without a wrapper, so callers cannot count on an mrow. An empty list
// gives an empty mrow.
MathmlNode makeRow(std::vector<MathmlNode> nodes) {
    if (nodes.size() == 1)
        return std::move(nodes.front());
    return MathmlNode::element("mrow", std::move(nodes));
}

std::vector<MathmlNode> buildExpression(const NodeList& nodes, const BuildOptions& options, bool isOrdGroup) {
    std::vector<MathmlNode> groups;
    // isOrdGroup matters only on this path: an operator alone in braces, as in {+}, loses the
    // space around it. In longer lists the flag has no effect.
    if (nodes.size() == 1) {
        MathmlNode group = buildGroup(nodes.front().get(), options);
        if (isOrdGroup && group.isElement("mo")) {
            group.setAttribute("lspace", QStringLiteral("0em"));
            group.setAttribute("rspace", QStringLiteral("0em"));
        }
        groups.push_back(std::move(group));
        return groups;
    }
    groups.reserve(nodes.size());
    for (const NodePtr& node : nodes) {
        MathmlNode group = buildGroup(node.get(), options);
        if (!groups.empty() && group.kind == MathmlNode::Kind::Element &&
            groups.back().kind == MathmlNode::Kind::Element) {
            // This reference points into groups, so it must not be used after the pop_back or
            // push_back below.
            MathmlNode& last = groups.back();
            const QString* variant = group.attribute("mathvariant");
            const QString* lastVariant = last.attribute("mathvariant");
            const bool sameVariant =
                (!variant && !lastVariant) || (variant && lastVariant && *variant == *lastVariant);
            // Texts join only if their variants agree, but numbers join whatever their variants,
            // and the first one's attributes stand for the whole run. With "." as an mi, 1 2 . 5
            // becomes one mn with four text children. A dot before the first digit stays apart,
            // because the element before must already be an mn.
            const bool merge = (group.isElement("mtext") && last.isElement("mtext") && sameVariant) ||
                               (group.isElement("mn") && last.isElement("mn")) ||
                               (group.isElement("mi") && group.children.size() == 1 && last.isElement("mn") &&
                                group.children.front().kind == MathmlNode::Kind::Text &&
                                group.children.front().text == u".");
            if (merge) {
                for (MathmlNode& child : group.children)
                    last.children.push_back(std::move(child));
                continue;
            }
            // \not's solidus goes over the first character of the token after it.
            const auto isText = [](const MathmlNode& node) {
                // Looks at the first child only, which is where the solidus will be inserted.
                return !node.children.empty() && node.children.front().kind == MathmlNode::Kind::Text;
            };
            if (last.isElement("mi") && last.children.size() == 1 && isText(last) &&
                last.children.front().text == u"\u0338" &&
                (group.isElement("mo") || group.isElement("mi") || group.isElement("mn")) && isText(group) &&
                !group.children.front().text.isEmpty()) {
                // A combining character follows the one it marks, hence position 1: "=" becomes
                // "=" plus U+0338. The solidus element is then dropped and the token takes its
                // place. Text made by makeText may point into the static symbol table; QString
                // copies such raw data before changing it, so the table keeps its content.
                group.children.front().text.insert(1, QChar(0x0338));
                groups.pop_back();
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

MathmlNode buildExpressionRow(const NodeList& nodes, const BuildOptions& options, bool isOrdGroup) {
    return makeRow(buildExpression(nodes, options, isOrdGroup));
}

// Null gives an empty mrow rather than nothing, so parents with a fixed number of children, such
// as mover or msup, keep the others in their right places.
MathmlNode buildGroup(const Node* node, const BuildOptions& options) {
    if (!node)
        return MathmlNode::element("mrow");
    switch (node->kind) {
    case NodeKind::OrdGroup:
        return buildExpressionRow(node->body, options, true);
    case NodeKind::Atom:
        return buildAtom(*node, options);
    case NodeKind::MathOrd:
    case NodeKind::TextOrd:
        return buildOrd(*node, options);
    case NodeKind::Spacing:
        return buildSpacing(*node);
    case NodeKind::SupSub:
        return buildSupSub(*node, options);
    case NodeKind::GenFrac:
        return buildGenFrac(*node, options);
    case NodeKind::Sqrt:
        return buildSqrt(*node, options);
    case NodeKind::LeftRight:
        return buildLeftRight(*node, options);
    case NodeKind::Middle:
        return buildMiddle(*node);
    case NodeKind::DelimSizing:
        return buildDelimSizing(*node);
    case NodeKind::Text:
        return buildText(*node, options);
    case NodeKind::Font:
        return buildFont(*node, options);
    case NodeKind::Styling:
        return buildStyling(*node, options);
    case NodeKind::Color:
        return buildColor(*node, options);
    case NodeKind::Op:
        return buildOp(*node, options);
    case NodeKind::OperatorName:
        return buildOperatorName(*node, options);
    case NodeKind::Accent:
        return buildAccent(*node, options);
    case NodeKind::Kern:
        return buildKern(*node, options);
    case NodeKind::Array:
        return buildArray(*node, options);
    case NodeKind::Enclose:
        return buildEnclose(*node, options);
    case NodeKind::HorizBrace:
        return buildHorizBrace(*node, options);
    case NodeKind::XArrow:
        return buildXArrow(*node, options);
    case NodeKind::MClass:
        return buildMClass(*node, options);
    case NodeKind::VPhantom:
        return buildVPhantom(*node, options);
    case NodeKind::Smash:
        return buildSmash(*node, options);
    case NodeKind::Phantom:
    case NodeKind::HPhantom:
        return buildPhantom(*node, options);
    case NodeKind::Lap:
        return buildLap(*node, options);
    case NodeKind::Rule:
        return buildRule(*node, options);
    case NodeKind::Sizing:
        return buildSizing(*node, options);
    case NodeKind::RaiseBox:
        return buildRaiseBox(*node, options);
    case NodeKind::MathChoice:
        return buildMathChoice(*node, options);
    case NodeKind::HtmlMathml:
        // Without the isOrdGroup flag, a lone operator keeps its spacing here, unlike in an
        // OrdGroup.
        return buildExpressionRow(node->body, options);
    case NodeKind::CdLabel: {
        // Beside the arrow without taking width, raised as KaTeX guesses (the arrow is 1.8 em tall).
        MathmlNode label = MathmlNode::element(
            "mpadded", {MathmlNode::element("mrow", {buildGroup(node->base.get(), options)})});
        label.setAttribute("width", QStringLiteral("0"));
        // A shift by its own width to the left makes the left label end where the arrow stands.
        if (node->text == u"left")
            label.setAttribute("lspace", QStringLiteral("-1width"));
        label.setAttribute("voffset", QStringLiteral("0.7em"));
        // The label was built with the caller's options, so its smaller size comes from this
        // mstyle alone.
        MathmlNode style = MathmlNode::element("mstyle", {std::move(label)});
        style.setAttribute("displaystyle", QStringLiteral("false"));
        style.setAttribute("scriptlevel", QStringLiteral("1"));
        return style;
    }
    case NodeKind::CdParent:
        return MathmlNode::element("mrow", {buildGroup(node->base.get(), options)});
    case NodeKind::Pmb: {
        MathmlNode style = MathmlNode::element("mstyle", buildExpression(node->body, options));
        style.setAttribute("style", QStringLiteral("text-shadow: 0.02em 0.01em 0.04px"));
        return style;
    }
    case NodeKind::VCenter: {
        // MathML cannot centre on the axis: KaTeX leaves a class for the renderer.
        MathmlNode padded = MathmlNode::element("mpadded", {buildGroup(node->base.get(), options)});
        padded.setAttribute("class", QStringLiteral("vcenter"));
        return padded;
    }
    case NodeKind::HBox:
        // Keeps the mrow even around a single node, which buildExpressionRow would return bare.
        return MathmlNode::element("mrow", buildExpression(node->body, options));
    case NodeKind::Tag: {
        // The formula and its tag in a full-width table, padded to centre the formula.
        const auto pad = [] {
            MathmlNode cell = MathmlNode::element("mtd");
            cell.setAttribute("width", QStringLiteral("50%"));
            return cell;
        };
        // The two equal pads stand on either side of the formula, and the tag comes last, so it
        // ends up at the right edge. The order of the cells is what places them.
        MathmlNode row = MathmlNode::element(
            "mtr", {pad(), MathmlNode::element("mtd", {buildExpressionRow(node->body, options)}), pad(),
                    MathmlNode::element("mtd", {buildExpressionRow(node->tag, options)})});
        MathmlNode table = MathmlNode::element("mtable", {std::move(row)});
        table.setAttribute("width", QStringLiteral("100%"));
        return table;
    }
    case NodeKind::Verb: {
        QString text = node->text;
        // The starred form shows spaces as open boxes. The plain form uses no-break spaces, so
        // that runs of spaces are not collapsed.
        text.replace(u' ', node->star ? QChar(0x2423) : QChar(0xa0));
        MathmlNode verb = MathmlNode::element("mtext", {MathmlNode::textNode(text)});
        verb.setAttribute("mathvariant", QStringLiteral("monospace"));
        return verb;
    }
    case NodeKind::Cr: {
        MathmlNode space = MathmlNode::element("mspace");
        space.setAttribute("linebreak", QStringLiteral("newline"));
        // For a line break, limits tells whether a size was given; only then are width and unit
        // read, as the height of the gap.
        if (node->limits)
            space.setAttribute("height", makeEm(calculateSize(node->width, node->unit, options)));
        return space;
    }
    default:
        throw Decline{};
    }
}

// Starts from default options: display style, size 6 and no font. A lone mrow or mtable, such as a
// tagged formula, is returned as it is; a lone mi, several elements or an empty tree are put into
// a new mrow, so the result is one element in every case.
MathmlNode buildMathmlRow(const NodeList& tree) {
    BuildOptions options;
    std::vector<MathmlNode> expression = buildExpression(tree, options);
    return expression.size() == 1 &&
                   (expression.front().isElement("mrow") || expression.front().isElement("mtable"))
               ? std::move(expression.front())
               : MathmlNode::element("mrow", std::move(expression));
}

QString mathmlDocument(const MathmlNode& row) {
    QString out;
    // Only a first allocation; longer markup makes the string grow.
    out.reserve(256);
    out += QLatin1String("<span class=\"katex\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
                         "display=\"block\"><semantics>");
    row.appendMarkup(out);
    out += QLatin1String("</semantics></math></span>");
    return out;
}

QString buildMathml(const NodeList& tree) {
    return mathmlDocument(buildMathmlRow(tree));
}

} // namespace noravi::math::tex
