/*
 * Builds the nodes of a MathML tree and writes them out as markup. Factory functions make element,
 * text, space and fragment nodes that own their children by value, and appendMarkup then walks the
 * tree depth first, adding to one string. Escaping happens during that walk, so nodes hold raw
 * text. A space's form is settled when it is made: a few known widths become characters, and
 * others stay a number for makeEm to format. A second walk, toText, collects the characters alone.
 */
#include "math/tex/MathmlTree.h"

#include <cmath>
#include <cstring>

namespace noravi::math::tex {
namespace {

void appendEscaped(QString& out, const QString& text) {
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#x27;");
            break;
        default:
            out += c;
        }
    }
}

// The characters KaTeX writes for the widths MathML names.
const char16_t* spaceCharacters(double width) {
    // Narrow ranges stand in for equality because these widths are computed fractions: 3/18 is
    // 0.16667 and falls between 0.1666 and 0.1667. The negative widths add U+2063, an invisible
    // separator.
    if (width >= 0.05555 && width <= 0.05556)
        return u"\u200A";
    if (width >= 0.1666 && width <= 0.1667)
        return u"\u2009";
    if (width >= 0.2222 && width <= 0.2223)
        return u"\u2005";
    if (width >= 0.2777 && width <= 0.2778)
        return u"\u2005\u200A";
    if (width >= -0.05556 && width <= -0.05555)
        return u"\u200A\u2063";
    if (width >= -0.1667 && width <= -0.1666)
        return u"\u2009\u2063";
    if (width >= -0.2223 && width <= -0.2222)
        return u"\u205F\u2063";
    if (width >= -0.2778 && width <= -0.2777)
        return u"\u2005\u2063";
    return nullptr;
}

} // namespace

QString makeEm(double value) {
    QString text = QString::number(value, 'f', 4);
    // Zeros are cut only behind a decimal point: 1.5000 becomes 1.5, and 2.0000 loses its zeros
    // and then the point.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value such as -0.00001 rounds to -0.0000 and is trimmed to -0, which this
    // turns into a plain zero.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text + QLatin1String("em");
}

MathmlNode MathmlNode::element(const char* type) {
    MathmlNode node;
    // The node keeps the pointer, not a copy, so the name must outlive it, as a string literal
    // does. Attribute names are held the same way.
    node.type = type;
    return node;
}

MathmlNode MathmlNode::element(const char* type, MathmlChildren children) {
    MathmlNode node;
    node.type = type;
    node.children = children.take();
    return node;
}

MathmlNode MathmlNode::textNode(QString text) {
    MathmlNode node;
    node.kind = Kind::Text;
    node.text = std::move(text);
    return node;
}

MathmlNode MathmlNode::space(double width) {
    MathmlNode node;
    node.kind = Kind::Space;
    node.width = width;
    // Without a match the text stays empty, which is how toText and appendMarkup recognise a space
    // that has only a width.
    if (const char16_t* characters = spaceCharacters(width))
        node.text = QString::fromUtf16(characters);
    return node;
}

MathmlNode MathmlNode::fragment(std::vector<MathmlNode> children) {
    MathmlNode node;
    node.kind = Kind::Fragment;
    node.children = std::move(children);
    return node;
}

bool MathmlNode::isElement(const char* name) const {
    return kind == Kind::Element && std::strcmp(type, name) == 0;
}

void MathmlNode::setAttribute(const char* name, QString value) {
    for (auto& [key, current] : attributes) {
        if (std::strcmp(key, name) == 0) {
            current = std::move(value);
            return;
        }
    }
    // New names go to the end, so attributes are written in the order in which they were first
    // set.
    attributes.emplace_back(name, std::move(value));
}

const QString* MathmlNode::attribute(const char* name) const {
    for (const auto& [key, value] : attributes)
        if (std::strcmp(key, name) == 0)
            return &value;
    return nullptr;
}

QString MathmlNode::toText() const {
    switch (kind) {
    case Kind::Text:
        return text;
    case Kind::Space:
        return text.isEmpty() ? QStringLiteral(" ") : text;
    default: {
        QString out;
        for (const MathmlNode& child : children)
            out += child.toText();
        return out;
    }
    }
}

void MathmlNode::appendMarkup(QString& out) const {
    switch (kind) {
    case Kind::Text:
        appendEscaped(out, text);
        return;
    case Kind::Space:
        if (!text.isEmpty()) {
            out += QLatin1String("<mtext>");
            // Written without escaping, since the strings from spaceCharacters contain none of the
            // characters that appendEscaped replaces.
            out += text;
            out += QLatin1String("</mtext>");
        } else {
            out += QLatin1String("<mspace width=\"");
            out += makeEm(width);
            out += QLatin1String("\"/>");
        }
        return;
    case Kind::Fragment:
        for (const MathmlNode& child : children)
            child.appendMarkup(out);
        return;
    case Kind::Element:
        break;
    }
    out += QLatin1Char('<');
    out += QLatin1String(type);
    for (const auto& [name, value] : attributes) {
        out += QLatin1Char(' ');
        out += QLatin1String(name);
        out += QLatin1String("=\"");
        appendEscaped(out, value);
        out += QLatin1Char('"');
    }
    // An element without children still gets separate opening and closing tags.
    out += QLatin1Char('>');
    for (const MathmlNode& child : children)
        child.appendMarkup(out);
    out += QLatin1String("</");
    out += QLatin1String(type);
    out += QLatin1Char('>');
}

} // namespace noravi::math::tex
