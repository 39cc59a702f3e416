#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace noravi::math {

// The MathML elements KaTeX writes. Anything else is read as Unknown and laid out like mrow.
enum class Element : std::uint8_t {
    Math,
    Mrow,
    Mi,
    Mn,
    Mo,
    Mtext,
    Mspace,
    Mfrac,
    Msqrt,
    Mroot,
    Msub,
    Msup,
    Msubsup,
    Munder,
    Mover,
    Munderover,
    Mtable,
    Mtr,
    Mtd,
    Mstyle,
    Mpadded,
    Mphantom,
    Menclose,
    Merror,
    Unknown,
};

enum class Attribute : std::uint8_t {
    Accent,
    AccentUnder,
    Class,
    ColumnAlign,
    ColumnLines,
    ColumnSpacing,
    Depth,
    Display,
    DisplayStyle,
    Fence,
    Form,
    FrameSpacing,
    Height,
    LargeOp,
    LineBreak,
    LineThickness,
    Lspace,
    MathBackground,
    MathColor,
    MathSize,
    MathVariant,
    MaxSize,
    MinSize,
    MovableLimits,
    Notation,
    RowAlign,
    RowLines,
    RowSpacing,
    Rspace,
    ScriptLevel,
    Separator,
    Stretchy,
    Style,
    Symmetric,
    Voffset,
    Width,
};

std::optional<Element> elementFromName(QStringView name);
std::optional<Element> elementFromName(const char* name);
std::optional<Attribute> attributeFromName(QStringView name);
std::optional<Attribute> attributeFromName(const char* name);
const char* elementName(Element element);

bool isTokenElement(Element element);
// Elements whose children form an inferred row (mrow, math, mstyle, mpadded, mphantom, msqrt, menclose,
// mtd…).
bool isRowLike(Element element);

struct MathmlNode {
    Element element = Element::Unknown;
    // Character data of token elements, whitespace trimmed and collapsed as MathML prescribes.
    QString text;
    std::vector<std::pair<Attribute, QString>> attributes;
    std::vector<std::unique_ptr<MathmlNode>> children;

    const QString* attribute(Attribute name) const;
    bool hasAttribute(Attribute name) const { return attribute(name) != nullptr; }
    // "true"/"false" attributes; nullopt when absent or anything else.
    std::optional<bool> flag(Attribute name) const;
    // The same element, text and attributes, and children equal in turn.
    friend bool operator==(const MathmlNode& a, const MathmlNode& b);
};

} // namespace noravi::math
