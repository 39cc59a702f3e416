/*
 * Translates MathML element and attribute names to enum values and back, and answers the questions
 * other code asks of a node. Two constant tables hold the names, and a lookup scans one of them
 * from the top until an entry matches. Each name lookup has an overload for QStringView and one
 * for C strings; both read the same table, so they accept the same names. The node methods work on
 * the enum values alone: flag() goes through attribute(), and equality walks the whole subtree.
 */
#include "math/MathmlNode.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace noravi::math {
namespace {

// Several names may share one Element, as "mtr" and "mlabeledtr" do. Element::Unknown has no
// entry.
struct ElementName {
    const char* name;
    Element element;
};

// Most frequent first: the lookup is a linear scan.
constexpr std::array elementNames{
    ElementName{"mi", Element::Mi},           ElementName{"mo", Element::Mo},
    ElementName{"mn", Element::Mn},           ElementName{"mrow", Element::Mrow},
    ElementName{"msub", Element::Msub},       ElementName{"msup", Element::Msup},
    ElementName{"mtext", Element::Mtext},     ElementName{"mfrac", Element::Mfrac},
    ElementName{"mstyle", Element::Mstyle},   ElementName{"mspace", Element::Mspace},
    ElementName{"mpadded", Element::Mpadded}, ElementName{"mphantom", Element::Mphantom},
    ElementName{"msubsup", Element::Msubsup}, ElementName{"mover", Element::Mover},
    ElementName{"munder", Element::Munder},   ElementName{"munderover", Element::Munderover},
    ElementName{"msqrt", Element::Msqrt},     ElementName{"mroot", Element::Mroot},
    ElementName{"mtd", Element::Mtd},         ElementName{"mtr", Element::Mtr},
    ElementName{"mtable", Element::Mtable},   ElementName{"menclose", Element::Menclose},
    ElementName{"math", Element::Math},       ElementName{"merror", Element::Merror},
    ElementName{"mlabeledtr", Element::Mtr},
};

struct AttributeName {
    const char* name;
    Attribute attribute;
};

// Sorted for the reader only: the scan compares entry by entry, so the order does not change a
// result. An Attribute without an entry here can't be found by name.
constexpr std::array attributeNames{
    AttributeName{"accent", Attribute::Accent},
    AttributeName{"accentunder", Attribute::AccentUnder},
    AttributeName{"class", Attribute::Class},
    AttributeName{"columnalign", Attribute::ColumnAlign},
    AttributeName{"columnlines", Attribute::ColumnLines},
    AttributeName{"columnspacing", Attribute::ColumnSpacing},
    AttributeName{"depth", Attribute::Depth},
    AttributeName{"display", Attribute::Display},
    AttributeName{"displaystyle", Attribute::DisplayStyle},
    AttributeName{"fence", Attribute::Fence},
    AttributeName{"form", Attribute::Form},
    AttributeName{"framespacing", Attribute::FrameSpacing},
    AttributeName{"height", Attribute::Height},
    AttributeName{"largeop", Attribute::LargeOp},
    AttributeName{"linebreak", Attribute::LineBreak},
    AttributeName{"linethickness", Attribute::LineThickness},
    AttributeName{"lspace", Attribute::Lspace},
    AttributeName{"mathbackground", Attribute::MathBackground},
    AttributeName{"mathcolor", Attribute::MathColor},
    AttributeName{"mathsize", Attribute::MathSize},
    AttributeName{"mathvariant", Attribute::MathVariant},
    AttributeName{"maxsize", Attribute::MaxSize},
    AttributeName{"minsize", Attribute::MinSize},
    AttributeName{"movablelimits", Attribute::MovableLimits},
    AttributeName{"notation", Attribute::Notation},
    AttributeName{"rowalign", Attribute::RowAlign},
    AttributeName{"rowlines", Attribute::RowLines},
    AttributeName{"rowspacing", Attribute::RowSpacing},
    AttributeName{"rspace", Attribute::Rspace},
    AttributeName{"scriptlevel", Attribute::ScriptLevel},
    AttributeName{"separator", Attribute::Separator},
    AttributeName{"stretchy", Attribute::Stretchy},
    AttributeName{"style", Attribute::Style},
    AttributeName{"symmetric", Attribute::Symmetric},
    AttributeName{"voffset", Attribute::Voffset},
    AttributeName{"width", Attribute::Width},
};

// The layout reads every node's name through these; a first-characters check skips most calls to strcmp.
bool sameName(const char* name, const char* entry) {
    // The second character is read only once the first ones match and are not the terminator, so a
    // one-letter name stays in bounds. "mi" against "mo" stops at the second character; "msub"
    // against "msup" goes on to strcmp.
    return name[0] == entry[0] && (name[0] == 0 || (name[1] == entry[1] && std::strcmp(name, entry) == 0));
}

} // namespace

// The match is exact and case-sensitive: "MI" gives nullopt. An unlisted name gives nullopt too,
// not Element::Unknown, so that choice stays with the caller.
std::optional<Element> elementFromName(QStringView name) {
    for (const auto& entry : elementNames) {
        if (name == QLatin1String(entry.name))
            return entry.element;
    }
    return std::nullopt;
}

// `name` must be non-null and NUL-terminated, since sameName reads it unchecked.
std::optional<Element> elementFromName(const char* name) {
    for (const auto& entry : elementNames) {
        if (sameName(name, entry.name))
            return entry.element;
    }
    return std::nullopt;
}

std::optional<Attribute> attributeFromName(QStringView name) {
    for (const auto& entry : attributeNames) {
        if (name == QLatin1String(entry.name))
            return entry.attribute;
    }
    return std::nullopt;
}

std::optional<Attribute> attributeFromName(const char* name) {
    for (const auto& entry : attributeNames) {
        if (sameName(name, entry.name))
            return entry.attribute;
    }
    return std::nullopt;
}

// The first entry wins, so Mtr gives "mtr" as long as "mlabeledtr" stands after it. The pointer is
// to a string literal and needs no freeing.
const char* elementName(Element element) {
    for (const auto& entry : elementNames) {
        if (entry.element == element)
            return entry.name;
    }
    return "unknown";
}

bool isTokenElement(Element element) {
    switch (element) {
    case Element::Mi:
    case Element::Mn:
    case Element::Mo:
    case Element::Mtext:
        return true;
    default:
        return false;
    }
}

// Msqrt is here and Mroot is not: the children of mroot have roles by position (base, then index),
// as those of scripts and fractions do.
bool isRowLike(Element element) {
    switch (element) {
    case Element::Math:
    case Element::Mrow:
    case Element::Mstyle:
    case Element::Mpadded:
    case Element::Mphantom:
    case Element::Msqrt:
    case Element::Menclose:
    case Element::Mtd:
    case Element::Merror:
    case Element::Unknown:
        return true;
    default:
        return false;
    }
}

// With duplicates the first one counts. The pointer leads into `attributes`, so adding or removing
// an attribute can leave it dangling.
const QString* MathmlNode::attribute(Attribute name) const {
    for (const auto& [key, value] : attributes) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

std::optional<bool> MathmlNode::flag(Attribute name) const {
    const QString* value = attribute(name);
    if (!value)
        return std::nullopt;
    // Case is ignored but spaces are not: "TRUE" is true, " true" falls through to nullopt.
    if (value->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool operator==(const MathmlNode& a, const MathmlNode& b) {
    // Attributes compare as a sequence, so the same pairs in another order are unequal. Children
    // are dereferenced because comparing the unique_ptrs would compare addresses; none may be
    // null. Passing both end iterators makes lists of different length unequal.
    return a.element == b.element && a.text == b.text && a.attributes == b.attributes &&
           std::equal(a.children.begin(), a.children.end(), b.children.begin(), b.children.end(),
                      [](const auto& x, const auto& y) { return *x == *y; });
}

} // namespace noravi::math
