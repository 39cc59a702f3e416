// KaTeX's MathML builders for fractions, roots, delimiters, fonts, styles, colours, operators, accents
// and kerns.
#include "math/tex/MathmlBuilder.h"
#include "math/tex/TexErrors.h"

namespace noravi::math::tex {
namespace {

// Ranks styles from largest to smallest so that buildGenFrac and adjustStyle can compare them as
// numbers. ScriptScript falls to the default and ranks 3.
int styleSize(StyleSize style) {
    switch (style) {
    case StyleSize::Display:
        return 0;
    case StyleSize::Text:
        return 1;
    case StyleSize::Script:
        return 2;
    default:
        return 3;
    }
}

// KaTeX's adjustStyle for a fraction of a given size.
StyleSize adjustStyle(StyleSize size, StyleSize style) {
    switch (size) {
    case StyleSize::Display:
        // A display-size fraction inside Text style (rank 1) gives Display, but inside Script
        // (rank 2) it gives only Text.
        return styleSize(style) >= 2 ? StyleSize::Text : StyleSize::Display;
    case StyleSize::Text:
        return style == StyleSize::Display ? StyleSize::Text : style;
    case StyleSize::Script:
        return StyleSize::Script;
    case StyleSize::ScriptScript:
        return StyleSize::ScriptScript;
    // A size outside the four cases leaves the style as it is, so buildGenFrac sees equal ranks
    // and adds no mstyle.
    default:
        return style;
    }
}

// Takes the text by value, so removing the backslash edits a local copy. The result goes into a
// plain text node and not through makeText, unlike the fences of buildLeftRight.
MathmlNode fence(QString text) {
    // KaTeX drops the first backslash (\\{ is {).
    const qsizetype backslash = text.indexOf(u'\\');
    if (backslash >= 0)
        text.remove(backslash, 1);
    MathmlNode node = MathmlNode::element("mo", {MathmlNode::textNode(text)});
    node.setAttribute("fence", QStringLiteral("true"));
    return node;
}

} // namespace

MathmlNode buildGenFrac(const Node& node, const BuildOptions& options) {
    MathmlNode frac = MathmlNode::element(
        "mfrac", {buildGroup(node.base.get(), options), buildGroup(node.sub.get(), options)});
    // A missing bar wins over a given thickness. With a bar and no unit the attribute is left out,
    // which leaves the thickness to the renderer.
    if (!node.hasBarLine)
        frac.setAttribute("linethickness", QStringLiteral("0px"));
    else if (!node.unit.isEmpty())
        frac.setAttribute("linethickness", makeEm(calculateSize(node.width, node.unit, options)));
    // The numerator and denominator above were built with the unchanged options, so the adjusted
    // style shows only in the mstyle wrapper, not in how the children were built.
    const StyleSize style = adjustStyle(node.size, options.style);
    if (styleSize(style) != styleSize(options.style)) {
        // The old fraction is moved into the wrapper before the result is assigned back, so from
        // here on frac names the mstyle, and the attributes below land on it.
        frac = MathmlNode::element("mstyle", {std::move(frac)});
        frac.setAttribute("displaystyle",
                          style == StyleSize::Display ? QStringLiteral("true") : QStringLiteral("false"));
        frac.setAttribute("scriptlevel", QStringLiteral("0"));
    }
    // An absent delimiter is an empty string here, where buildLeftRight uses a dot. One side alone
    // is allowed, and then the row holds two nodes.
    if (node.leftDelim.isEmpty() && node.rightDelim.isEmpty())
        return frac;
    std::vector<MathmlNode> row;
    if (!node.leftDelim.isEmpty())
        row.push_back(fence(node.leftDelim));
    row.push_back(std::move(frac));
    if (!node.rightDelim.isEmpty())
        row.push_back(fence(node.rightDelim));
    return makeRow(std::move(row));
}

MathmlNode buildSqrt(const Node& node, const BuildOptions& options) {
    // MathML's mroot takes its children by position, the radicand first and the index second, so
    // the order of the two must not be swapped.
    if (node.index)
        return MathmlNode::element(
            "mroot", {buildGroup(node.base.get(), options), buildGroup(node.index.get(), options)});
    return MathmlNode::element("msqrt", {buildGroup(node.base.get(), options)});
}

MathmlNode buildLeftRight(const Node& node, const BuildOptions& options) {
    // The body is built first and the fences are put around it afterwards, so they are not part of
    // the list that buildExpression works on.
    std::vector<MathmlNode> inner = buildExpression(node.body, options);
    // A dot is TeX's null delimiter and produces no node on that side, so the row can end up with
    // one fence or none.
    if (node.leftDelim != u".") {
        MathmlNode left = MathmlNode::element("mo", {makeText(node.leftDelim, node.mode)});
        left.setAttribute("fence", QStringLiteral("true"));
        inner.insert(inner.begin(), std::move(left));
    }
    if (node.rightDelim != u".") {
        MathmlNode right = MathmlNode::element("mo", {makeText(node.rightDelim, node.mode)});
        right.setAttribute("fence", QStringLiteral("true"));
        // The colour touches the right fence alone; the left one and the body keep theirs.
        if (!node.rightColor.isEmpty())
            right.setAttribute("mathcolor", node.rightColor);
        inner.push_back(std::move(right));
    }
    return makeRow(std::move(inner));
}

MathmlNode buildMiddle(const Node& node) {
    // A plain bar, which browsers stretch as a fence.
    const bool bar = node.text == u"\\vert" || node.text == u"|";
    // Both spellings of the bar are written as the same character in text mode. Other delimiters
    // go through makeText in the node's own mode.
    MathmlNode middle = MathmlNode::element(
        "mo", {bar ? makeText(QStringLiteral("|"), Mode::Text) : makeText(node.text, node.mode)});
    middle.setAttribute("fence", QStringLiteral("true"));
    // Explicit spacing replaces what the renderer would otherwise give the operator on its two
    // sides.
    middle.setAttribute("lspace", QStringLiteral("0.05em"));
    middle.setAttribute("rspace", QStringLiteral("0.05em"));
    return middle;
}

MathmlNode buildDelimSizing(const Node& node) {
    // Heights in ems, indexed by delimSize, which must lie between 0 and 4 because the lookup
    // below does not check it.
    static const double sizeToMaxHeight[] = {0, 1.2, 1.8, 2.4, 3.0};
    std::vector<MathmlNode> children;
    // For a dot the mo stays empty, yet it still gets the size and stretch attributes below.
    if (node.text != u".")
        children.push_back(makeText(node.text, node.mode));
    MathmlNode mo = MathmlNode::element("mo", std::move(children));
    const bool isFence = node.mclass == u"mopen" || node.mclass == u"mclose";
    mo.setAttribute("fence", isFence ? QStringLiteral("true") : QStringLiteral("false"));
    mo.setAttribute("stretchy", QStringLiteral("true"));
    const QString size = makeEm(sizeToMaxHeight[node.delimSize]);
    // Equal lower and upper limits pin the stretchy operator to one height: delimSize 2 gives
    // 1.8em for both.
    mo.setAttribute("minsize", size);
    mo.setAttribute("maxsize", size);
    return mo;
}

MathmlNode buildText(const Node& node, const BuildOptions& options) {
    // Text without a command (KaTeX's own, for an unsupported command) keeps the fonts in force.
    if (node.text.isEmpty())
        return buildExpressionRow(node.body, options);
    // Family, weight and shape are separate fields of a copy, and a command changes one of them.
    // Nested commands therefore combine, such as a bold one around an italic one.
    BuildOptions inner = options;
    const QString& name = node.text;
    if (name == u"\\textrm" || name == u"\\textnormal" || name == u"\\textsf" || name == u"\\texttt") {
        inner.fontFamily = name == u"\\textsf"   ? QStringLiteral("textsf")
                           : name == u"\\texttt" ? QStringLiteral("texttt")
                                                 : QStringLiteral("textrm");
    } else if (name == u"\\textbf" || name == u"\\textmd") {
        // Dropping the backslash turns the command into the field's value, so \textbf becomes
        // textbf.
        inner.fontWeight = name.mid(1);
    } else {
        // A command that is none of the names tested here ends up with an empty shape.
        inner.fontShape = name == u"\\textit"   ? QStringLiteral("textit")
                          : name == u"\\textup" ? QStringLiteral("textup")
                                                : QString();
    }
    // Only text with a command reaches this point; text without one returned above with the font
    // still in force.
    inner.font.clear();
    return buildExpressionRow(node.body, inner);
}

// Adds no element of its own. The font travels down in the changed options, and the result is
// whatever the base builds.
MathmlNode buildFont(const Node& node, const BuildOptions& options) {
    return buildGroup(node.base.get(), options.withFont(node.text));
}

MathmlNode buildStyling(const Node& node, const BuildOptions& options) {
    BuildOptions inner = options;
    // The style is recorded twice: in the options, where builders such as buildGenFrac and
    // calculateSize read it, and on the mstyle, where the renderer does.
    inner.style = node.size;
    MathmlNode style = MathmlNode::element("mstyle", buildExpression(node.body, inner));
    // Display and Text both give level 0 and are told apart by displaystyle alone. Script gives 1
    // and ScriptScript 2.
    const int level = node.size == StyleSize::Script ? 1 : node.size == StyleSize::ScriptScript ? 2 : 0;
    style.setAttribute("scriptlevel", QString::number(level));
    style.setAttribute("displaystyle",
                       node.size == StyleSize::Display ? QStringLiteral("true") : QStringLiteral("false"));
    return style;
}

// The body for the style in force, which KaTeX's MathML builders change only through styling commands.
MathmlNode buildMathChoice(const Node& node, const BuildOptions& options) {
    // The branches are stored in the order display, text, script, scriptscript, so choices needs
    // four entries. Only the chosen branch is built.
    const size_t index = options.style == StyleSize::Display        ? 0
                         : options.style == StyleSize::Script       ? 2
                         : options.style == StyleSize::ScriptScript ? 3
                                                                    : 1;
    return buildExpressionRow(node.choices[index], options);
}

MathmlNode buildSizing(const Node& node, const BuildOptions& options) {
    BuildOptions inner = options;
    // When the size asked for is already in force, by both measures, the options stay untouched
    // and the style is not reset either.
    if (options.size() != node.delimSize || options.textSize != node.delimSize) {
        // Style.text(): display stays display, scripts become text.
        if (options.style != StyleSize::Display)
            inner.style = StyleSize::Text;
        inner.textSize = node.delimSize;
    }
    MathmlNode style = MathmlNode::element("mstyle", buildExpression(node.body, inner));
    // Read from the changed options, after the new size and style are in place, so that mathsize
    // agrees with what the body was built for.
    style.setAttribute("mathsize", makeEm(inner.sizeMultiplier()));
    return style;
}

MathmlNode buildColor(const Node& node, const BuildOptions& options) {
    BuildOptions inner = options;
    // The colour must also go into the options, since buildRule paints its box from options.color
    // as a background, which mathcolor on the wrapper would not reach.
    inner.color = node.text;
    MathmlNode style = MathmlNode::element("mstyle", buildExpression(node.body, inner));
    style.setAttribute("mathcolor", node.text);
    return style;
}

MathmlNode buildOp(const Node& node, const BuildOptions& options) {
    if (node.symbol) {
        MathmlNode mo = MathmlNode::element("mo", {makeText(node.text, node.mode)});
        // An integral sign counts as a large operator by default in MathML and would grow in
        // display style; this keeps it small.
        if (node.text == u"\\smallint")
            mo.setAttribute("largeop", QStringLiteral("false"));
        return mo;
    }
    // An operator made of other atoms (the base of \stackrel) has no name.
    if (node.text.isEmpty())
        return MathmlNode::element("mo", buildExpression(node.body, options));
    // Skips the leading backslash, so \sin is written as sin.
    MathmlNode name = MathmlNode::element("mi", {MathmlNode::textNode(node.text.mid(1))});
    // U+2061 is the invisible function application operator, which marks the name as applied to
    // what follows.
    MathmlNode apply = MathmlNode::element("mo", {makeText(QStringLiteral("\u2061"), Mode::Text)});
    // Script elements take their children by position. A fragment would write name and operator as
    // two siblings and push the scripts out of place, so under a script the pair is kept in one
    // mrow.
    if (node.parentIsSupSub)
        return MathmlNode::element("mrow", {std::move(name), std::move(apply)});
    return MathmlNode::fragment({std::move(name), std::move(apply)});
}

MathmlNode buildOperatorName(const Node& node, const BuildOptions& options) {
    std::vector<MathmlNode> expression =
        buildExpression(node.body, options.withFont(QStringLiteral("mathrm")));
    // Stays true while each child can be reduced to plain text. An empty body also leaves it true
    // and gives an mi with an empty text node.
    bool isAllString = true;
    for (MathmlNode& child : expression) {
        if (child.kind == MathmlNode::Kind::Space)
            continue;
        // Bare text nodes and fragments prevent the merge, while Space nodes were let through
        // above because toText can write them.
        if (child.kind != MathmlNode::Kind::Element) {
            isAllString = false;
            continue;
        }
        const QLatin1String type(child.type);
        if (type == u"mi" || type == u"mn" || type == u"ms" || type == u"mspace" || type == u"mtext")
            continue;
        if (type == u"mo" && child.children.size() == 1 &&
            child.children.front().kind == MathmlNode::Kind::Text) {
            // In a name, the minus and asterisk operators are turned back into the plain
            // characters. The first occurrence of each is replaced, and the edit stays in the tree
            // even if a later child prevents the merge.
            QString& text = child.children.front().text;
            const qsizetype minus = text.indexOf(QChar(0x2212));
            if (minus >= 0)
                text[minus] = u'-';
            const qsizetype star = text.indexOf(QChar(0x2217));
            if (star >= 0)
                text[star] = u'*';
            continue;
        }
        isAllString = false;
    }
    if (isAllString) {
        QString word;
        // Joining the children into one text node makes the name a single word instead of an mi
        // with elements nested in it.
        for (const MathmlNode& child : expression)
            word += child.toText();
        expression.clear();
        expression.push_back(MathmlNode::textNode(word));
    }
    MathmlNode identifier = MathmlNode::element("mi", std::move(expression));
    // A one-character mi is italic by default in MathML, so upright type has to be asked for.
    identifier.setAttribute("mathvariant", QStringLiteral("normal"));
    MathmlNode apply = MathmlNode::element("mo", {makeText(QStringLiteral("\u2061"), Mode::Text)});
    if (node.parentIsSupSub)
        return MathmlNode::element("mrow", {std::move(identifier), std::move(apply)});
    return MathmlNode::fragment({std::move(identifier), std::move(apply)});
}

MathmlNode buildAccent(const Node& node, const BuildOptions& options) {
    if (node.isStretchy)
        return buildStretchyAccent(node, options);
    MathmlNode mark = MathmlNode::element("mo", {makeText(node.text, node.mode)});
    MathmlNode over = MathmlNode::element("mover", {buildGroup(node.base.get(), options), std::move(mark)});
    // Tells the renderer to treat the mark as an accent, drawn close to the base, and not as a
    // limit placed above it.
    over.setAttribute("accent", QStringLiteral("true"));
    return over;
}

// A class around its body; a single character keeps its element, renamed. The spacing is what the class
// most likely has beside its neighbours.
MathmlNode buildMClass(const Node& node, const BuildOptions& options) {
    std::vector<MathmlNode> inner = buildExpression(node.body, options);
    // \mathinner: a padded row, whatever its content.
    if (node.mclass == u"minner")
        return MathmlNode::element("mpadded", std::move(inner));
    const bool ord = node.mclass == u"mord";
    const char* type = ord ? "mi" : "mo";
    MathmlNode result;
    if (!node.symbol) {
        result = MathmlNode::element(type, std::move(inner));
    } else {
        // Renaming needs an element to rename, so an empty body or a first node of another kind
        // throws Decline before anything is moved out.
        if (inner.empty() || inner.front().kind != MathmlNode::Kind::Element)
            throw Decline{};
        // The first node alone is kept, with its attributes and children; what follows it in the
        // list is dropped.
        result = std::move(inner.front());
        result.type = type;
    }
    // Classes outside these branches get no spacing attributes and keep the renderer's own.
    if (node.mclass == u"mbin") {
        result.setAttribute("lspace", QStringLiteral("0.22em"));
        result.setAttribute("rspace", QStringLiteral("0.22em"));
    } else if (node.mclass == u"mpunct") {
        result.setAttribute("lspace", QStringLiteral("0em"));
        result.setAttribute("rspace", QStringLiteral("0.17em"));
    } else if (node.mclass == u"mopen" || node.mclass == u"mclose") {
        result.setAttribute("lspace", QStringLiteral("0em"));
        result.setAttribute("rspace", QStringLiteral("0em"));
    }
    return result;
}

// KaTeX's calculateSize: absolute units unscaled by the size in force, math units by its quad, em and ex
// by text style's in a script; at most the converter's maxSize.
double calculateSize(double number, QStringView unitName, const BuildOptions& options) {
    struct Unit {
        QStringView name;
        double points;
    };
    // Values are TeX points per unit, for example 72.27 for an inch. The division below turns them
    // into ems at ten points each.
    static constexpr Unit absolute[] = {{u"pt", 1},
                                        {u"mm", 7227.0 / 2540},
                                        {u"cm", 7227.0 / 254},
                                        {u"in", 72.27},
                                        {u"bp", 803.0 / 800},
                                        {u"pc", 12},
                                        {u"dd", 1238.0 / 1157},
                                        {u"cc", 14856.0 / 1157},
                                        {u"nd", 685.0 / 642},
                                        {u"nc", 1370.0 / 107},
                                        {u"sp", 1.0 / 65536},
                                        {u"px", 803.0 / 800}};
    // The quad of KaTeX's three sets of font metrics, by size.
    const auto quadAt = [](int size) { return size >= 5 ? 1.0 : size >= 3 ? 1.171 : 1.472; };
    const double sizeMultiplier = options.sizeMultiplier();
    const bool tight = options.style == StyleSize::Script || options.style == StyleSize::ScriptScript;
    // In a script style, em and ex are measured at text size, so a copy with the style switched
    // supplies the size and multiplier.
    BuildOptions text = options;
    text.style = StyleSize::Text;
    const BuildOptions& unitOptions = tight ? text : options;
    // A unit found in none of the branches leaves the scale at 0, and the length becomes 0.
    double scale = 0;
    if (unitName == u"mu") {
        // Eighteen math units make one quad. With a quad of 1, 3mu is 3/18 = 0.16667em, which
        // MathmlNode::space then writes as a thin space character.
        scale = quadAt(options.size()) / 18;
    } else if (unitName == u"em" || unitName == u"ex") {
        scale = unitName == u"em" ? quadAt(unitOptions.size()) : 0.431;
        // Converts from text-size ems to those of the script: with multipliers 1 and 0.7, 1em
        // comes out as about 1.43em.
        if (tight)
            scale *= unitOptions.sizeMultiplier() / sizeMultiplier;
    } else {
        for (const Unit& unit : absolute)
            if (unit.name == unitName)
                scale = unit.points / 10 / sizeMultiplier;
    }
    // The limit works upwards only; negative lengths pass through unchanged.
    return std::min(number * scale, 100.0);
}

MathmlNode buildKern(const Node& node, const BuildOptions& options) {
    return MathmlNode::space(calculateSize(node.width, node.unit, options));
}

MathmlNode buildRule(const Node& node, const BuildOptions& options) {
    // The rule's body holds its width, height and optional shift in that order, used for their
    // number and unit only. The first two must be present.
    const auto size = [&](size_t i) {
        return calculateSize(node.body[i]->width, node.body[i]->unit, options);
    };
    const double shift = node.body.size() > 2 ? size(2) : 0;
    MathmlNode rule = MathmlNode::element("mspace");
    // An mspace has no ink, so the rule becomes visible through its background colour.
    rule.setAttribute("mathbackground", options.color.isEmpty() ? QStringLiteral("black") : options.color);
    rule.setAttribute("width", makeEm(size(0)));
    rule.setAttribute("height", makeEm(size(1)));
    MathmlNode wrapper = MathmlNode::element("mpadded", {std::move(rule)});
    wrapper.setAttribute("height", makeEm(shift));
    // A rule moved below the baseline needs depth: a shift of -0.2 gives a height and voffset of
    // -0.2em and a depth of 0.2em.
    if (shift < 0)
        wrapper.setAttribute("depth", makeEm(-shift));
    wrapper.setAttribute("voffset", makeEm(shift));
    return wrapper;
}

} // namespace noravi::math::tex
