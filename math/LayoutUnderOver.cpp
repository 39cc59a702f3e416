#include "math/Embellished.h"
#include "math/HorizontalBrace.h"
#include "math/Layout.h"
#include "math/LayoutHelpers.h"

namespace noravi::math {
namespace {

enum class Slot { Base, Under, Over };

// One child on its way through the passes. `node` points into the MathML tree and is not owned.
// `box` holds nothing useful until the pass for this kind of piece has filled it.
struct Piece {
    const MathmlNode* node = nullptr;
    Slot slot = Slot::Base;
    bool stretchy = false;    // a horizontal stretchy operator, sized after the others
    bool glyphAccent = false; // a combining mark placed by TeX's accent rule
    bool bar = false;         // \overline, \underline: drawn as a rule
    Box box;
};

// Asks the core operator, so an operator wrapped in other elements counts too. A node without a
// core, or one whose operator stretches vertically, gives false.
bool horizontallyStretchy(const MathmlNode& node, const LayoutContext& context) {
    const MathmlNode* core = embellishedCore(node);
    if (!core)
        return false;
    const ResolvedOperator op = resolveOperator(*core, context.formOf(core));
    return op.properties.stretchy && !op.properties.vertical;
}

// KaTeX writes \overline and \underline as a stretchy U+203E; TeX draws a rule. KaTeX 0.16 writes
// \overlinesegment and \underlinesegment as the text "undefined"; they are drawn as its HTML draws them.
bool isLineSegment(const MathmlNode& node) {
    return node.element == Element::Mo && node.text == u"undefined";
}

bool isBar(const MathmlNode& node) {
    // Tests the node itself and not an embellished core, so a wrapped bar is handled as an
    // ordinary script. A stretchy attribute of false also keeps the character an ordinary
    // operator.
    return node.element == Element::Mo && node.flag(Attribute::Stretchy) != false &&
           (node.text == u"\u203E" || node.text == u"\u00AF" || node.text == u"_" ||
            node.text == u"undefined");
}

// TeX draws \overbrace and \underbrace at the size of what they span, though MathML puts them in a script.
bool isHorizontalBrace(const MathmlNode& node) {
    const MathmlNode* core = embellishedCore(node);
    return core && (core->text == u"\u23DE" || core->text == u"\u23DF");
}

bool isArrow(const MathmlNode& node, const LayoutContext& context) {
    const MathmlNode* core = embellishedCore(node);
    return core && resolveOperator(*core, context.formOf(core)).properties.atomClass == AtomClass::Rel;
}

// Half the height of KaTeX's arrow images: 0.522 em, the double arrows 0.56 em.
float arrowImageHalfHeight(const MathmlNode& node) {
    const MathmlNode* core = embellishedCore(node);
    const bool doubleArrow =
        core && (core->text == u"\u21D2" || core->text == u"\u21D0" || core->text == u"\u21D4");
    return (doubleArrow ? 0.56f : 0.522f) / 2;
}

// Distances for one layout, already scaled to the style's font size. A field left at 0 drops out
// of the sums and maxima in layoutUnderOver, so a branch of parametersFor sets just those it
// needs.
struct VerticalParameters {
    float underGapMin = 0;
    float overGapMin = 0;
    float underShiftMin = 0;
    float overShiftMin = 0;
    float underExtraDescender = 0;
    float overExtraAscender = 0;
    // TeX's big_op_spacing5 above an upper limit and below a lower limit (MathML Core has none).
    float limitExtra = 0;
    // Set when the base is neither a brace construct, a large operator nor stretchy.
    // layoutUnderOver then picks the gap by kind of script, and only then reads the script*
    // fields.
    bool barFallback = false;
    // A script's depth (above) or height (below) counts only beyond this: KaTeX's labelled arrows.
    float ignoredScriptExtent = 0;
    // Scripts that are neither accents, bars nor stretched (braces), over a base that neither is large
    // nor stretches.
    float scriptOverGap = 0;
    float scriptOverRise = 0;
    float scriptUnderGap = 0;
    float scriptUnderDrop = 0;
};

// TeX sets \overset, \underset and \stackrel as limits of an operator (big_op_spacing1 to 4), and the
// labels of extensible arrows 0.111 em from the arrow, a label's depth counting only beyond 0.25 em.
struct TexScriptParameters {
    float overGapEm = 0.111f;
    float overRiseEm = 0.2f;
    float underGapEm = 0.167f;
    float underDropEm = 0.6f;
    float arrowLabelGapEm = 0.111f;
    float arrowLabelIgnoredExtentEm = 0.25f;
};

// MathML Core's parameters: limits of a large operator, the stack around a stretched operator, or the
// under/overbar constants for anything else.
VerticalParameters parametersFor(bool largeOp, bool braceBase, bool stretchyBase, const Style& style,
                                 const LayoutContext& context) {
    using C = MathConstant;
    VerticalParameters p;
    // Tested first, so a brace construct wins even if its core is a large operator. Both shift
    // minimums stay 0, which leaves the gap alone to decide the distance.
    if (braceBase) {
        p.underGapMin = p.overGapMin = HorizontalBraceParameters().labelGapEm * style.fontSize;
        return p;
    }
    if (largeOp) {
        // Without these font constants the fallback is 0, so the limits touch the operator;
        // limitExtra is added on their outer side and does not part them.
        p.underGapMin = context.constant(C::LowerLimitGapMin, style).value_or(0);
        p.overGapMin = context.constant(C::UpperLimitGapMin, style).value_or(0);
        p.underShiftMin = context.constant(C::LowerLimitBaselineDropMin, style).value_or(0);
        p.overShiftMin = context.constant(C::UpperLimitBaselineRiseMin, style).value_or(0);
        p.limitExtra = 0.1f * style.fontSize;
        return p;
    }
    const TexScriptParameters tex;
    if (stretchyBase) {
        p.underGapMin = tex.arrowLabelGapEm * style.fontSize;
        p.overGapMin = tex.arrowLabelGapEm * style.fontSize;
        p.ignoredScriptExtent = tex.arrowLabelIgnoredExtentEm * style.fontSize;
        return p;
    }
    // With a rule of 0.4 and no font constants, a bar gets a gap of 1.2 and 0.4 of extra space on
    // its far side.
    const float rule = context.ruleThickness(style);
    p.underGapMin = context.constant(C::UnderbarVerticalGap, style).value_or(3 * rule);
    p.overGapMin = context.constant(C::OverbarVerticalGap, style).value_or(3 * rule);
    p.underExtraDescender = context.constant(C::UnderbarExtraDescender, style).value_or(rule);
    p.overExtraAscender = context.constant(C::OverbarExtraAscender, style).value_or(rule);
    p.barFallback = true;
    p.scriptOverGap = tex.overGapEm * style.fontSize;
    p.scriptOverRise = tex.overRiseEm * style.fontSize;
    p.scriptUnderGap = tex.underGapEm * style.fontSize;
    p.scriptUnderDrop = tex.underDropEm * style.fontSize;
    return p;
}

// KaTeX's line segment image: 0.522 em high, a 0.04 em line across its middle and 0.04 em ticks at its ends
// from 0.094 em to 0.428 em down; over a base it stands on it, under one it hangs from it.
Box lineSegmentBox(bool over, float width, const Style& style) {
    const float em = style.fontSize;
    const float height = 0.522f * em;
    const float top = over ? -height : 0;
    const float stroke = 0.04f * em;
    Box box;
    box.width = width;
    (over ? box.ascent : box.descent) = height;
    addRule(box, 0, top + 0.241f * em, width, stroke, style);
    addRule(box, 0, top + 0.094f * em, stroke, 0.334f * em, style);
    addRule(box, width - stroke, top + 0.094f * em, stroke, 0.334f * em, style);
    return box;
}

// The rule runs from -thickness to 0, so its lower edge lies on the box's baseline. That is why
// the over case can add the bare gap to the base's ascent without correcting for a descent.
Box barBox(bool over, float width, const Style& style, const LayoutContext& context) {
    using C = MathConstant;
    const float rule = context.ruleThickness(style);
    const float thickness =
        context.constant(over ? C::OverbarRuleThickness : C::UnderbarRuleThickness, style).value_or(rule);
    Box box;
    box.width = width;
    box.ascent = thickness;
    addRule(box, 0, -thickness, width, thickness, style);
    return box;
}

} // namespace

Box layoutUnderOver(const MathmlNode& node, const Style& style, LayoutContext& context,
                    const StretchRequest* stretch) {
    const bool hasUnder = node.element != Element::Mover;
    const bool hasOver = node.element != Element::Munder;
    const MathmlNode& baseNode = *node.children[0];
    const MathmlNode* underNode = hasUnder ? node.children[1].get() : nullptr;
    const MathmlNode* overNode = hasOver ? node.children.back().get() : nullptr;
    const bool accent = hasOver && node.flag(Attribute::Accent) == true;
    const bool accentUnder = hasUnder && node.flag(Attribute::AccentUnder) == true;

    const MathmlNode* baseCore = embellishedCore(baseNode);
    OperatorProperties baseOp;
    if (baseCore)
        baseOp = resolveOperator(*baseCore, context.formOf(baseCore)).properties;
    const bool passStretch = stretch && baseCore;

    // Movable limits (∑, ∏ …) outside display style become sub- and superscripts.
    if (baseOp.movableLimits && !style.displayStyle) {
        Box base = layoutNode(baseNode, style, context, passStretch ? stretch : nullptr);
        std::optional<Box> sub;
        std::optional<Box> sup;
        if (underNode)
            sub = layoutNode(*underNode, subscriptStyle(style, context), context);
        if (overNode)
            sup = layoutNode(*overNode, superscriptStyle(style, context), context);
        return attachScripts(std::move(base), std::move(sub), std::move(sup), style, context);
    }

    Style baseStyle = style;
    if (accent)
        baseStyle.cramped = true;
    Style underStyle = accentUnder ? style : context.scriptStyle(style, true);
    underStyle.displayStyle = false;
    Style overStyle = accent ? style : context.scriptStyle(style, false);
    overStyle.displayStyle = false;

    std::vector<Piece> pieces;
    auto addPiece = [&](const MathmlNode* child, Slot slot, bool stretchy) {
        Piece piece;
        piece.node = child;
        piece.slot = slot;
        piece.stretchy = stretchy;
        piece.bar = slot != Slot::Base && isBar(*child);
        pieces.push_back(std::move(piece));
    };
    addPiece(&baseNode, Slot::Base, !passStretch && horizontallyStretchy(baseNode, context));
    if (underNode)
        addPiece(underNode, Slot::Under, horizontallyStretchy(*underNode, context));
    if (overNode)
        addPiece(overNode, Slot::Over, horizontallyStretchy(*overNode, context));

    auto styleOf = [&](Slot slot) -> const Style& {
        return slot == Slot::Base ? baseStyle : slot == Slot::Under ? underStyle : overStyle;
    };
    auto isAccentSlot = [&](Slot slot) {
        return (slot == Slot::Over && accent) || (slot == Slot::Under && accentUnder);
    };

    // Everything that does not stretch first; stretchy operators then cover the widest of them.
    float width = 0;
    bool anyFixed = false;
    for (Piece& piece : pieces) {
        if (piece.stretchy || piece.bar || (isAccentSlot(piece.slot) && piece.node->element == Element::Mo))
            continue;
        piece.box = layoutNode(*piece.node, styleOf(piece.slot), context,
                               piece.slot == Slot::Base && passStretch ? stretch : nullptr);
        width = std::max(width, piece.box.width);
        anyFixed = true;
    }
    const float baseWidth = pieces.front().stretchy ? width : pieces.front().box.width;
    StretchRequest request;
    request.vertical = false;
    request.width = anyFixed ? width : 0;
    for (Piece& piece : pieces) {
        if (piece.slot != Slot::Base && isAccentSlot(piece.slot) && piece.node->element == Element::Mo &&
            !piece.bar) {
            piece.box =
                layoutAccentOperator(*piece.node, styleOf(piece.slot), context, baseWidth, piece.glyphAccent);
        } else if (piece.stretchy && !piece.bar) {
            const Style& pieceStyle = isHorizontalBrace(*piece.node) ? baseStyle : styleOf(piece.slot);
            piece.box = layoutNode(*piece.node, pieceStyle, context, &request);
        }
    }
    Piece& base = pieces.front();
    for (Piece& piece : pieces) {
        if (!piece.bar)
            continue;
        piece.box = isLineSegment(*piece.node)
                        ? lineSegmentBox(piece.slot == Slot::Over, base.box.width, style)
                        : barBox(piece.slot == Slot::Over, base.box.width, style, context);
        piece.box.node = piece.node;
    }

    const bool largeOp = baseOp.largeOp;
    // A label over \overbrace or under \underbrace sits like a limit (TeX makes the brace an operator);
    // \overline over \underline is a rule over a box.
    const bool braceBase = (baseNode.element == Element::Mover || baseNode.element == Element::Munder) &&
                           baseNode.children.size() == 2 &&
                           horizontallyStretchy(*baseNode.children[1], context) &&
                           !isBar(*baseNode.children[1]);
    const VerticalParameters p = parametersFor(largeOp, braceBase, base.stretchy, style, context);
    const float accentBaseHeight =
        context.constant(MathConstant::AccentBaseHeight, style).value_or(context.ex(style));
    const float baseAccentX = base.box.accentAttachment();
    const float braceGap = HorizontalBraceParameters().baseGapEm * style.fontSize;
    const float italicShift = largeOp ? base.box.italicCorrection / 2 : 0;

    Box box;
    box.ascent = base.box.ascent;
    box.descent = base.box.descent;
    struct Placement {
        float x;
        float y;
    };
    std::vector<Placement> placements(pieces.size(), Placement{0, 0});
    float left = 0;
    float right = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        const Box& b = piece.box;
        Placement& at = placements[i];
        at.x = (std::max(width, base.box.width) - b.width) / 2;
        if (piece.slot == Slot::Over) {
            float baseline = 0; // distance of the script's baseline above the formula's baseline
            if (piece.glyphAccent) {
                baseline = base.box.ascent - std::min(base.box.ascent, accentBaseHeight);
                at.x = placements[0].x + baseAccentX - b.accentAttachment();
            } else if (piece.bar) {
                baseline = base.box.ascent + (isLineSegment(*piece.node) ? 0 : p.overGapMin);
            } else if (p.barFallback && accent && piece.stretchy && isArrow(*piece.node, context)) {
                // KaTeX draws an arrow accent as an image of fixed height standing on the base, its shaft
                // in the middle; Latin Modern's arrows have their shafts on the math axis.
                baseline = base.box.ascent + arrowImageHalfHeight(*piece.node) * style.fontSize -
                           context.axisHeight(style);
            } else if (p.barFallback && accent) {
                const float gap =
                    std::max(0.0f, accentBaseHeight - base.box.ascent) + context.ruleThickness(style);
                baseline = base.box.ascent + gap + b.descent;
            } else if (p.barFallback && piece.stretchy && isHorizontalBrace(*piece.node)) {
                baseline = base.box.ascent + braceGap + b.descent;
            } else if (p.barFallback && piece.stretchy) {
                baseline = base.box.ascent + p.overGapMin + b.descent;
            } else if (p.barFallback) {
                baseline = base.box.ascent + std::max(p.scriptOverGap + b.descent, p.scriptOverRise);
            } else {
                const float depth = b.descent > p.ignoredScriptExtent ? b.descent : 0;
                baseline = base.box.ascent + std::max(p.overGapMin + depth, p.overShiftMin);
            }
            at.x += italicShift;
            at.y = -baseline;
            const bool extra = p.barFallback && !piece.glyphAccent && !(accent && !piece.bar) &&
                               !(piece.stretchy && isHorizontalBrace(*piece.node));
            box.ascent =
                std::max(box.ascent, baseline + b.ascent + (extra ? p.overExtraAscender : p.limitExtra));
        } else if (piece.slot == Slot::Under) {
            float top = 0; // distance of the script's top below the formula's baseline
            if (piece.bar)
                top = base.box.descent + (isLineSegment(*piece.node) ? 0 : p.underGapMin);
            else if (p.barFallback && accentUnder)
                top = base.box.descent;
            else if (p.barFallback && piece.stretchy && isHorizontalBrace(*piece.node))
                top = base.box.descent + braceGap;
            else if (p.barFallback && piece.stretchy)
                top = base.box.descent + p.underGapMin;
            else if (p.barFallback)
                top = base.box.descent + std::max(p.scriptUnderGap, p.scriptUnderDrop - b.ascent);
            else
                top = base.box.descent + std::max(p.underGapMin, p.underShiftMin - b.ascent);
            at.x -= italicShift;
            at.y = top + b.ascent;
            // TeX keeps a rule's thickness of room below \underline, as above \overline.
            const bool extra = p.barFallback && (piece.bar || !accentUnder) &&
                               !(piece.stretchy && isHorizontalBrace(*piece.node));
            box.descent =
                std::max(box.descent, top + b.height() + (extra ? p.underExtraDescender : p.limitExtra));
        }
        if (i == 0) {
            left = at.x;
            right = at.x + b.width;
        } else {
            left = std::min(left, at.x);
            right = std::max(right, at.x + b.width);
        }
    }

    box.width = right - left;
    box.topAccentAttachment = placements[0].x - left + baseAccentX;
    // An accented letter keeps its slant for scripts, as TeX attaches the scripts to the letter itself.
    // KaTeX does so for its stretchy accents too.
    if (node.element == Element::Mover && accent && base.box.isCharacter) {
        box.isCharacter = true;
        box.italicCorrection = base.box.italicCorrection;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
        box.place(std::move(pieces[i].box), placements[i].x - left, placements[i].y);
    return box;
}

} // namespace noravi::math
