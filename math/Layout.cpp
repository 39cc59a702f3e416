/*
 * Turns a MathML tree into boxes by dispatching each element to the layout function of its family.
 * The root call sets up the starting style and lays its children out as a row; the per-node call
 * resolves the node's own style, picks the function, charges the budget and tags the box with its
 * node. Depth is guarded on entry to both, and going over the piece budget leaves by a
 * LayoutError.
 */
#include "math/Layout.h"

#include "math/LayoutHelpers.h"

namespace noravi::math {

Box layoutMath(const MathmlNode& math, float fontSize, LayoutContext& context) {
    Style style;
    style.fontSize = fontSize;
    style.levelZeroSize = fontSize;
    style.spaceEm = fontSize;
    // sizeAtLevel compares sizes against this, so it is set before any attribute or child is
    // handled.
    context.formulaSize = fontSize;
    style.scriptLevel = 0;
    const QString* display = math.attribute(Attribute::Display);
    // A missing attribute, or any value other than "inline", gives display style.
    style.displayStyle = !display || *display != u"inline";
    style = applyStyleAttributes(math, style, context);
    DepthGuard guard(context);
    Box box = layoutRow(math.children, style, context, nullptr, &math);
    box.node = &math;
    return box;
}

Box layoutNode(const MathmlNode& node, const Style& inherited, LayoutContext& context,
               const StretchRequest* stretch) {
    DepthGuard guard(context);
    const Style style = applyStyleAttributes(node, inherited, context);
    Box box;
    // KaTeX puts markup inside <mo> for \bmod and friends: lay the markup out as a row; the operator's
    // lspace and rspace still apply in the parent row.
    if (isTokenElement(node.element) && !node.children.empty()) {
        // No stretch request is passed on, so markup inside a token keeps its natural size.
        box = layoutRow(node.children, style, context, nullptr, nullptr);
        context.budget.spendPieces(1 + box.items.size());
        box.node = &node;
        return box;
    }
    // An element without the children it needs is a row, as MathML Core lays it out.
    const Element element = hasItsChildren(node) ? node.element : Element::Mrow;
    // The stretch request reaches only operators and the elements that may wrap one: scripts,
    // under and over, mstyle, mpadded, mphantom and rows. The switch has no default, so an Element
    // value without a case would yield an empty box.
    switch (element) {
    case Element::Mi:
    case Element::Mn:
    case Element::Mtext:
        box = layoutToken(node, style, context);
        break;
    case Element::Mo:
        box = layoutOperator(node, style, context, stretch);
        break;
    case Element::Mspace:
        box = layoutSpace(node, style, context);
        break;
    case Element::Mfrac:
        box = layoutFraction(node, style, context);
        break;
    case Element::Msqrt:
    case Element::Mroot:
        box = layoutRadical(node, style, context);
        break;
    case Element::Msub:
    case Element::Msup:
    case Element::Msubsup:
        box = layoutScripts(node, style, context, stretch);
        break;
    case Element::Munder:
    case Element::Mover:
    case Element::Munderover:
        box = layoutUnderOver(node, style, context, stretch);
        break;
    case Element::Mtable:
        box = layoutTable(node, style, context);
        break;
    case Element::Mstyle:
        box = layoutStyle(node, style, context, stretch);
        break;
    case Element::Mpadded:
        box = layoutPadded(node, style, context, stretch);
        break;
    case Element::Mphantom:
        box = layoutPhantom(node, style, context, stretch);
        break;
    case Element::Menclose:
        box = layoutEnclose(node, style, context);
        break;
    case Element::Mtr:
    case Element::Mtd:
    case Element::Math:
    case Element::Mrow:
    case Element::Merror:
    case Element::Unknown:
        box = layoutRow(node.children, style, context, stretch, &node);
        break;
    }
    // The node and what it paints itself; its children paid for theirs.
    context.budget.spendPieces(1 + box.items.size());
    box.node = &node;
    return box;
}

} // namespace noravi::math
