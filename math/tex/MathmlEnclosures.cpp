// KaTeX's MathML builders for enclosures (\cancel, \overline, \underline), braces, extensible arrows,
// and the padded boxes of \vphantom and \smash.
#include "math/tex/MathmlBuilder.h"
#include "math/tex/TexErrors.h"

#include <QLocale>

namespace noravi::math::tex {
namespace {

// KaTeX's stretchy characters for the labels it draws as stretched operators.
QString stretchyCharacter(QStringView label) {
    // Both pointers refer to string literals, which last for the whole run, so the static table
    // owns nothing and is set up once.
    struct Entry {
        const char16_t* label;
        const char16_t* character;
    };
    // Keys hold the command with its backslash, and case matters: \xrightarrow gives a single
    // arrow and \xRightarrow a double one. The \\cd names really begin with two backslashes, which
    // sets them apart from commands with one.
    static const Entry entries[] = {
        {u"\\widehat", u"^"},
        // KaTeX has no character for the line segments: its MathML writes JavaScript's "undefined".
        {u"\\overlinesegment", u"undefined"},
        {u"\\underlinesegment", u"undefined"},
        {u"\\widecheck", u"\u02C7"},
        {u"\\widetilde", u"~"},
        {u"\\utilde", u"~"},
        {u"\\overleftarrow", u"\u2190"},
        {u"\\underleftarrow", u"\u2190"},
        {u"\\overrightarrow", u"\u2192"},
        {u"\\underrightarrow", u"\u2192"},
        {u"\\overgroup", u"\u23E0"},
        {u"\\undergroup", u"\u23E1"},
        {u"\\overleftrightarrow", u"\u2194"},
        {u"\\underleftrightarrow", u"\u2194"},
        {u"\\Overrightarrow", u"\u21D2"},
        {u"\\overleftharpoon", u"\u21BC"},
        {u"\\overrightharpoon", u"\u21C0"},
        {u"\\overbrace", u"\u23DE"},
        {u"\\underbrace", u"\u23DF"},
        {u"\\xleftarrow", u"\u2190"},
        {u"\\xrightarrow", u"\u2192"},
        {u"\\xleftrightarrow", u"\u2194"},
        {u"\\xRightarrow", u"\u21D2"},
        {u"\\xLeftarrow", u"\u21D0"},
        {u"\\xLeftrightarrow", u"\u21D4"},
        {u"\\xhookleftarrow", u"\u21A9"},
        {u"\\xhookrightarrow", u"\u21AA"},
        {u"\\xmapsto", u"\u21A6"},
        {u"\\xrightharpoondown", u"\u21C1"},
        {u"\\xrightharpoonup", u"\u21C0"},
        {u"\\xleftharpoondown", u"\u21BD"},
        {u"\\xleftharpoonup", u"\u21BC"},
        {u"\\xrightleftharpoons", u"\u21CC"},
        {u"\\xleftrightharpoons", u"\u21CB"},
        {u"\\xlongequal", u"="},
        {u"\\xtwoheadrightarrow", u"\u21A0"},
        {u"\\xtwoheadleftarrow", u"\u219E"},
        {u"\\xtofrom", u"\u21C4"},
        {u"\\xrightleftarrows", u"\u21C4"},
        {u"\\xrightequilibrium", u"\u21CC"},
        {u"\\xleftequilibrium", u"\u21CB"},
        {u"\\\\cdrightarrow", u"\u2192"},
        {u"\\\\cdleftarrow", u"\u2190"},
        {u"\\\\cdlongequal", u"="},
    };
    // The whole label must match. One that is not in the table declines the formula instead of
    // drawing an operator without a character.
    for (const Entry& entry : entries)
        if (label == entry.label)
            return QString::fromUtf16(entry.character);
    throw Decline{};
}

// The attribute is written out because not every character in the table stretches by default; "="
// for example does not.
MathmlNode stretchyOperator(QStringView label) {
    MathmlNode mo = MathmlNode::element("mo", {MathmlNode::textNode(stretchyCharacter(label))});
    mo.setAttribute("stretchy", QStringLiteral("true"));
    return mo;
}

} // namespace

// The stretchy accents over their base (accent) and under it (accentunder).
MathmlNode buildStretchyAccent(const Node& node, const BuildOptions& options) {
    // The base must come first: mover and munder take their second child as the mark. Both the
    // element and the attribute below follow isOver, so they have to change together.
    MathmlNode accent =
        MathmlNode::element(node.isOver ? "mover" : "munder",
                            {buildGroup(node.base.get(), options), stretchyOperator(node.text)});
    // Marks the operator as an accent, so that a renderer sets it close to the base and does not
    // shrink it like a script.
    accent.setAttribute(node.isOver ? "accent" : "accentunder", QStringLiteral("true"));
    return accent;
}

namespace {

// Leaves 0.3em free on each side: the width grows by 0.6em and the content starts 0.3em in.
// Without content it is still a box 0.6em wide.
MathmlNode padded(std::vector<MathmlNode> children) {
    MathmlNode node = MathmlNode::element("mpadded", std::move(children));
    node.setAttribute("width", QStringLiteral("+0.6em"));
    node.setAttribute("lspace", QStringLiteral("0.3em"));
    return node;
}

// The side comes from the caller, which derives it from the command, and not from node.isOver. The
// same character serves for both sides; only the element and the attribute name differ.
MathmlNode line(const Node& node, const BuildOptions& options, bool over) {
    MathmlNode mo = MathmlNode::element("mo", {MathmlNode::textNode(QStringLiteral("\u203E"))});
    mo.setAttribute("stretchy", QStringLiteral("true"));
    MathmlNode result =
        MathmlNode::element(over ? "mover" : "munder", {buildGroup(node.base.get(), options), std::move(mo)});
    result.setAttribute(over ? "accent" : "accentunder", QStringLiteral("true"));
    return result;
}

} // namespace

// The order of the tests decides: the two line commands come first, then a background colour, and
// what is left becomes a menclose. A node with a background colour therefore never reaches the
// notations below, whatever its command.
MathmlNode buildEnclose(const Node& node, const BuildOptions& options) {
    if (node.text == u"\\overline")
        return line(node, options, true);
    if (node.text == u"\\underline")
        return line(node, options, false);
    if (!node.backgroundColor.isEmpty()) {
        // KaTeX's \fboxsep, 0.3em, in points.
        MathmlNode box = MathmlNode::element("mpadded", {buildGroup(node.base.get(), options)});
        // 3pt of padding on each side: the box grows by 6pt in both directions, while lspace and
        // voffset move the content 3pt right and 3pt up. Changing the padding means changing all
        // four values together.
        box.setAttribute("width", QStringLiteral("+6pt"));
        box.setAttribute("height", QStringLiteral("+6pt"));
        box.setAttribute("lspace", QStringLiteral("3pt"));
        box.setAttribute("voffset", QStringLiteral("3pt"));
        // The border is optional, but it is drawn only on this path, so a border colour without a
        // background colour has no effect.
        if (!node.borderColor.isEmpty())
            box.setAttribute("style", QStringLiteral("border: 0.04em solid ") + node.borderColor);
        box.setAttribute("mathbackground", node.backgroundColor);
        return box;
    }
    MathmlNode enclose = MathmlNode::element("menclose", {buildGroup(node.base.get(), options)});
    // The last branch takes any other command, so a new enclosure added without an entry here
    // would show a horizontal strike.
    const QString notation = node.text == u"\\cancel"    ? QStringLiteral("updiagonalstrike")
                             : node.text == u"\\bcancel" ? QStringLiteral("downdiagonalstrike")
                             : node.text == u"\\fbox"    ? QStringLiteral("box")
                             : node.text == u"\\phase"   ? QStringLiteral("phasorangle")
                             : node.text == u"\\angl"    ? QStringLiteral("actuarial")
                             : node.text == u"\\xcancel"
                                 ? QStringLiteral("updiagonalstrike downdiagonalstrike")
                                 : QStringLiteral("horizontalstrike");
    enclose.setAttribute("notation", notation);
    return enclose;
}

// Builds only the base and its brace, without an accent attribute. A label is added by
// buildSupSub, which wraps this result: \overbrace{x}^{n} becomes a mover of x and the brace
// inside a mover that carries n.
MathmlNode buildHorizBrace(const Node& node, const BuildOptions& options) {
    return MathmlNode::element(node.isOver ? "mover" : "munder",
                               {buildGroup(node.base.get(), options), stretchyOperator(node.text)});
}

MathmlNode buildXArrow(const Node& node, const BuildOptions& options) {
    MathmlNode arrow = stretchyOperator(node.text);
    // KaTeX looks at the first character of the command, a backslash, so every arrow gets 3em.
    arrow.setAttribute("minsize", QStringLiteral("3.0em"));
    // The empty padded box fills the second place, since mover requires two children.
    if (!node.base) // {CD}'s equals sign has no label
        return MathmlNode::element("mover", {std::move(arrow), padded({})});
    MathmlNode upper = padded({buildGroup(node.base.get(), options)});
    // The upper label is built first, but munderover reads its children as base, under, over, so
    // the lower one has to be placed before it.
    if (node.sub)
        return MathmlNode::element(
            "munderover",
            {std::move(arrow), padded({buildGroup(node.sub.get(), options)}), std::move(upper)});
    return MathmlNode::element("mover", {std::move(arrow), std::move(upper)});
}

// mphantom hides the content but keeps its size, and the zero width then leaves just its height
// and depth to act on the line.
MathmlNode buildVPhantom(const Node& node, const BuildOptions& options) {
    MathmlNode phantom = MathmlNode::element("mphantom", buildExpression(node.body, options));
    MathmlNode padded = MathmlNode::element("mpadded", {std::move(phantom)});
    padded.setAttribute("width", QStringLiteral("0px"));
    return padded;
}

// Serves two kinds. Phantom keeps the full size of the hidden content; HPhantom sets height and
// depth to zero, so only the width remains.
MathmlNode buildPhantom(const Node& node, const BuildOptions& options) {
    MathmlNode phantom = MathmlNode::element("mphantom", buildExpression(node.body, options));
    if (node.kind == NodeKind::Phantom)
        return phantom;
    MathmlNode padded = MathmlNode::element("mpadded", {std::move(phantom)});
    padded.setAttribute("height", QStringLiteral("0px"));
    padded.setAttribute("depth", QStringLiteral("0px"));
    return padded;
}

// The zero width lets neighbours overlap the content, and lspace decides which way it sticks out.
// For content 2em wide, rlap starts in place and runs right, llap starts 2em to the left, and any
// other text starts 1em to the left, which centres it. The "width" in lspace means the content's
// own width, not the 0px set here.
MathmlNode buildLap(const Node& node, const BuildOptions& options) {
    MathmlNode padded = MathmlNode::element("mpadded", {buildGroup(node.base.get(), options)});
    if (node.text != u"rlap")
        padded.setAttribute("lspace",
                            node.text == u"llap" ? QStringLiteral("-1width") : QStringLiteral("-0.5width"));
    padded.setAttribute("width", QStringLiteral("0px"));
    return padded;
}

// The shift as written: KaTeX joins the number (as JavaScript writes it) and the unit.
MathmlNode buildRaiseBox(const Node& node, const BuildOptions& options) {
    MathmlNode padded = MathmlNode::element("mpadded", {buildGroup(node.base.get(), options)});
    // The shortest form that reads back as the same number is used, so 0.5 with the unit em gives
    // "0.5em" without trailing digits. The unit is passed on unconverted, and the options' size
    // does not enter into it.
    padded.setAttribute("voffset",
                        QString::number(node.width, 'g', QLocale::FloatingPointShortest) + node.unit);
    return padded;
}

// The two flags act independently and the width is left alone. With neither set, the mpadded
// changes nothing.
MathmlNode buildSmash(const Node& node, const BuildOptions& options) {
    MathmlNode padded = MathmlNode::element("mpadded", {buildGroup(node.base.get(), options)});
    if (node.smashHeight)
        padded.setAttribute("height", QStringLiteral("0px"));
    if (node.smashDepth)
        padded.setAttribute("depth", QStringLiteral("0px"));
    return padded;
}

} // namespace noravi::math::tex
