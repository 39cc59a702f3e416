#include "math/KatexBoxIdioms.h"

#include "math/AttributeValues.h"
#include "math/Embellished.h"
#include "math/MathmlNode.h"

#include <algorithm>
#include <cmath>

namespace noravi::math {
namespace {

void removeAttribute(MathmlNode& node, Attribute name) {
    std::erase_if(node.attributes, [name](const auto& pair) { return pair.first == name; });
}

void setAttribute(MathmlNode& node, Attribute name, QString value) {
    removeAttribute(node, name);
    node.attributes.emplace_back(name, std::move(value));
}

bool isSigned(const QString& text) {
    return text.startsWith(u'+') || text.startsWith(u'-');
}

bool hasValue(const MathmlNode& node, Attribute name, QStringView value) {
    const QString* text = node.attribute(name);
    return text && *text == value;
}

QString em(float value) {
    return QString::number(value, 'g', 6) + QStringLiteral("em");
}

std::unique_ptr<MathmlNode> makeElement(Element element) {
    auto made = std::make_unique<MathmlNode>();
    made->element = element;
    return made;
}

} // namespace

void rewriteUncolouredRule(MathmlNode& node) {
    // KaTeX writes mathbackground="black" on a \rule when no colour is set, and the colour itself when one
    // is: black is then the text's colour either way.
    if (node.element == Element::Mspace && hasValue(node, Attribute::MathBackground, u"black"))
        setAttribute(node, Attribute::MathBackground, QStringLiteral("currentcolor"));
}

void rewriteRaisedRule(MathmlNode& node) {
    if (node.element != Element::Mpadded)
        return;
    const QString* voffset = node.attribute(Attribute::Voffset);
    const QString* height = node.attribute(Attribute::Height);
    if (!voffset || !height || *voffset != *height)
        return;
    // The rule keeps its own height and depth and grows by the shift: an increment in MathML's terms.
    for (Attribute dimension : {Attribute::Height, Attribute::Depth}) {
        const QString* text = node.attribute(dimension);
        if (text && !isSigned(*text))
            setAttribute(node, dimension, QLatin1Char('+') + *text);
    }
}

void rewriteRaiseBox(MathmlNode& node) {
    if (node.element != Element::Mpadded || node.hasAttribute(Attribute::Height) ||
        node.hasAttribute(Attribute::Depth) || node.hasAttribute(Attribute::Class))
        return;
    const QString* voffset = node.attribute(Attribute::Voffset);
    if (!voffset || voffset->isEmpty() || (isSigned(*voffset) && voffset->size() == 1))
        return;
    // TeX raises the box itself: its height grows and its depth shrinks by the shift.
    const QString magnitude = isSigned(*voffset) ? voffset->mid(1) : *voffset;
    const bool down = voffset->startsWith(u'-');
    node.attributes.emplace_back(Attribute::Height, (down ? u'-' : u'+') + magnitude);
    node.attributes.emplace_back(Attribute::Depth, (down ? u'+' : u'-') + magnitude);
}

void rewriteColorBox(MathmlNode& node) {
    if (node.element != Element::Mpadded || !node.hasAttribute(Attribute::MathBackground) ||
        !hasValue(node, Attribute::Width, u"+6pt") || !hasValue(node, Attribute::Height, u"+6pt") ||
        !hasValue(node, Attribute::Lspace, u"3pt") || !hasValue(node, Attribute::Voffset, u"3pt") ||
        node.hasAttribute(Attribute::Depth))
        return;
    // KaTeX's \fboxsep is 0.3 em (its 3 pt) on every side of the content, which stays on the baseline.
    setAttribute(node, Attribute::Width, QStringLiteral("+0.6em"));
    setAttribute(node, Attribute::Height, QStringLiteral("+0.3em"));
    setAttribute(node, Attribute::Depth, QStringLiteral("+0.3em"));
    setAttribute(node, Attribute::Lspace, QStringLiteral("0.3em"));
    removeAttribute(node, Attribute::Voffset);
}

void rewriteVcenter(MathmlNode& node) {
    if (node.element != Element::Mpadded || !hasValue(node, Attribute::Class, u"vcenter"))
        return;
    auto cell = makeElement(Element::Mtd);
    cell->children = std::move(node.children);
    auto row = makeElement(Element::Mtr);
    row->children.push_back(std::move(cell));
    node.children.clear();
    node.children.push_back(std::move(row));
    node.element = Element::Mtable;
    node.attributes.clear();
    // A vcenter keeps the style it stands in; a table would set its cell in text style.
    node.attributes.emplace_back(Attribute::DisplayStyle, QStringLiteral("true"));
}

void rewriteArrayRowSpacing(MathmlNode& node) {
    if (node.element != Element::Mtable)
        return;
    const QString* spacing = node.attribute(Attribute::RowSpacing);
    if (!spacing || !spacing->endsWith(u"em"))
        return;
    bool ok = false;
    const float gap = QStringView(*spacing).chopped(2).toFloat(&ok);
    if (!ok)
        return;
    // KaTeX writes 0.16em + (\arraystretch − 1), plus 0.09em with \jot, and 0.1em for \arraystretch 0.5.
    // TeX's rows are struts of 0.7 and 0.3 baselineskips (1.2 em) times the stretch; KaTeX's HTML deepens
    // every row, the last one too, by \jot (3 pt, 0.3 em).
    float stretch = gap - 0.16f + 1;
    float jot = 0;
    if (std::abs(gap - 0.1f) < 0.005f) {
        stretch = 0.5f;
    } else if (std::abs(gap - 0.25f) < 0.005f) {
        stretch = 1;
        jot = 0.3f;
    }
    stretch = std::clamp(stretch, 0.0f, 10.0f);
    const QString strutHeight = em(0.84f * stretch);
    const QString strutDepth = em(0.36f * stretch);
    for (auto& row : node.children) {
        if (row->element != Element::Mtr)
            continue;
        if (row->children.empty())
            row->children.push_back(makeElement(Element::Mtd));
        MathmlNode& cell = *row->children.front();
        // An operator that is all of its cell is drawn at its own size, as it would be without the strut
        // beside it to stretch to.
        if (const MathmlNode* core = embellishedCore(cell); core && cell.children.size() == 1)
            setAttribute(const_cast<MathmlNode&>(*core), Attribute::Stretchy, QStringLiteral("false"));
        auto strut = makeElement(Element::Mspace);
        strut->attributes.emplace_back(Attribute::Height, strutHeight);
        strut->attributes.emplace_back(Attribute::Depth, strutDepth);
        cell.children.push_back(std::move(strut));
    }
    setAttribute(node, Attribute::RowSpacing, em(jot));
    if (jot == 0)
        return;
    // \jot deepens the last row too: the table grows by it below, and is centred on the axis with it.
    auto table = std::make_unique<MathmlNode>(std::move(node));
    node = MathmlNode();
    node.element = Element::Mpadded;
    node.attributes.emplace_back(Attribute::Height, QLatin1Char('+') + em(jot / 2));
    node.attributes.emplace_back(Attribute::Depth, QLatin1Char('+') + em(jot / 2));
    node.attributes.emplace_back(Attribute::Voffset, em(jot / 2));
    node.children.push_back(std::move(table));
}

void rewriteTagTable(MathmlNode& node) {
    if (node.element != Element::Mtable || !hasValue(node, Attribute::Width, u"100%"))
        return;
    // The cells that centre the body only push the columns out of line without KaTeX's stylesheet.
    for (auto& row : node.children) {
        std::erase_if(row->children, [](const auto& cell) {
            const QString* width = cell->attribute(Attribute::Width);
            return cell->element == Element::Mtd && width && width->endsWith(u'%') && cell->children.empty();
        });
    }
    if (!node.hasAttribute(Attribute::DisplayStyle))
        node.attributes.emplace_back(Attribute::DisplayStyle, QStringLiteral("true"));
}

} // namespace noravi::math
