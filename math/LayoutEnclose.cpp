#include "math/Layout.h"
#include "math/LayoutHelpers.h"

#include <set>

namespace noravi::math {

// menclose with the notations KaTeX writes: \boxed (box, with TeX's \fboxsep 0.3 em and \fboxrule
// 0.04 em), array frames (top bottom left right), \cancel, \bcancel, \xcancel, \sout, \angl (actuarial)
// and \phase (phasorangle); the rest of MathML 3's notations are drawn the obvious way.
Box layoutEnclose(const MathmlNode& node, const Style& style, LayoutContext& context) {
    Box inner = layoutRow(node.children, style, context, nullptr, &node);
    std::set<QString> notations;
    if (const QString* text = node.attribute(Attribute::Notation)) {
        for (QStringView word : splitWords(*text))
            notations.insert(word.toString());
    } else {
        notations.insert(QStringLiteral("longdiv"));
    }
    auto has = [&](const char* name) { return notations.count(QString::fromLatin1(name)) > 0; };

    const float em = style.fontSize;
    // \phase as KaTeX draws it (after the steinmetz package): the angle 0.6 pt and 0.35 ex below the
    // content, the content 0.6 pt right of the angle's middle.
    const struct {
        float gapEm = 0.06f;
        float clearanceEx = 0.35f;
    } phasor;
    const float rule = 0.04f * em;
    const bool framed = has("box") || has("roundedbox") || has("circle");
    float padLeft = 0;
    float padRight = 0;
    float padTop = 0;
    float padBottom = 0;
    if (framed) {
        padLeft = padRight = padTop = padBottom = 0.3f * em + rule;
    } else {
        // The sides of an array's frame hug it, as the top and bottom do: the table's own spacing keeps
        // the columns off them.
        if (has("left"))
            padLeft = rule;
        if (has("longdiv"))
            padLeft = 0.5f * em;
        if (has("right") || has("actuarial") || has("madruwb"))
            padRight = has("right") ? rule : 0.1f * em + rule;
        if (has("top") || has("actuarial") || has("longdiv") || has("radical"))
            padTop = has("top") ? rule : 0.1f * em + rule;
        if (has("bottom") || has("madruwb"))
            padBottom = has("bottom") ? rule : 0.1f * em + rule;
        if (has("phasorangle")) {
            padBottom = phasor.gapEm * em + phasor.clearanceEx * context.ex(style);
            padLeft = 0.5f * (inner.height() + padBottom) + phasor.gapEm * em;
        }
    }

    Box box;
    box.width = padLeft + inner.width + padRight;
    box.ascent = inner.ascent + padTop;
    box.descent = inner.descent + padBottom;
    const QRectF outer(0, -box.ascent, box.width, box.height());
    const QRectF content(padLeft, -inner.ascent, inner.width, inner.height());
    auto line = [&](QPointF a, QPointF b) {
        box.items.push_back({LineItem{QLineF(a, b), rule, false}, style.color});
    };
    auto path = [&](const QPainterPath& p) { box.items.push_back({PathItem{p, rule}, style.color}); };
    const float half = rule / 2;
    const QRectF stroke = outer.adjusted(half, half, -half, -half);

    if (has("box")) {
        addRule(box, 0, outer.top(), outer.width(), rule, style);
        addRule(box, 0, outer.bottom() - rule, outer.width(), rule, style);
        addRule(box, 0, outer.top(), rule, outer.height(), style);
        addRule(box, outer.right() - rule, outer.top(), rule, outer.height(), style);
    }
    if (has("roundedbox")) {
        QPainterPath p;
        p.addRoundedRect(stroke, 0.25 * em, 0.25 * em);
        path(p);
    }
    if (has("circle")) {
        QPainterPath p;
        p.addEllipse(stroke);
        path(p);
    }
    if (!framed) {
        if (has("top") || has("actuarial"))
            addRule(box, 0, outer.top(), outer.width(), rule, style);
        if (has("bottom") || has("madruwb"))
            addRule(box, 0, outer.bottom() - rule, outer.width(), rule, style);
        if (has("left"))
            addRule(box, 0, outer.top(), rule, outer.height(), style);
        if (has("right") || has("actuarial") || has("madruwb"))
            addRule(box, outer.right() - rule, outer.top(), rule, outer.height(), style);
        if (has("longdiv") || has("radical")) {
            addRule(box, padLeft, outer.top(), outer.width() - padLeft, rule, style);
            QPainterPath p;
            p.moveTo(padLeft, outer.top() + half);
            p.quadTo(padLeft * 0.6, (outer.top() + outer.bottom()) / 2, 0, outer.bottom());
            path(p);
        }
        if (has("phasorangle")) {
            // KaTeX's outline of the angle, in thousandths of an em from its corners.
            const float apex = 0.5f * outer.height();
            const float thousandth = 0.001f * em;
            QPainterPath p;
            p.moveTo(outer.right(), outer.bottom());
            p.lineTo(0, outer.bottom());
            p.lineTo(apex, outer.top());
            p.lineTo(apex + 65 * thousandth, outer.top() + 45 * thousandth);
            p.lineTo(145 * thousandth, outer.bottom() - 80 * thousandth);
            p.lineTo(outer.right(), outer.bottom() - 80 * thousandth);
            p.closeSubpath();
            box.items.push_back({PathItem{p, 0}, style.color});
        }
    }
    // KaTeX's \cancel lines (0.046 em) reach 0.2 em past a single character above and below, and past
    // anything else left and right; \sout's rule is half an ex up.
    const bool character = node.children.size() == 1 && isTokenElement(node.children.front()->element) &&
                           node.children.front()->text.toUcs4().size() == 1;
    const float reach = 0.2f * em;
    const QRectF struck =
        character ? content.adjusted(0, -reach, 0, reach) : content.adjusted(-reach, 0, reach, 0);
    auto strike = [&](QPointF a, QPointF b) {
        box.items.push_back({LineItem{QLineF(a, b), 0.046f * em, false}, style.color});
    };
    if (has("updiagonalstrike"))
        strike(struck.bottomLeft(), struck.topRight());
    if (has("downdiagonalstrike"))
        strike(struck.topLeft(), struck.bottomRight());
    if (has("horizontalstrike")) {
        const float y = -0.5f * context.ex(style);
        addRule(box, content.left(), y - rule / 2, content.width(), rule, style);
    }
    if (has("verticalstrike"))
        line(QPointF(content.center().x(), content.top()), QPointF(content.center().x(), content.bottom()));
    box.place(std::move(inner), padLeft, 0);
    return box;
}

} // namespace noravi::math
