#include "math/tex/TexDots.h"

#include "math/tex/TexSymbols.h"

#include <algorithm>
#include <array>

namespace noravi::math::tex {
namespace {

template <std::size_t N> bool contains(const std::array<QStringView, N>& names, QStringView name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// \dots is \dotsb before these (amsmath's \keybin@ and the commands that start with \DOTSB, \mathbin or
// \mathrel), \dotsi before integrals, \dotsc before a comma.
constexpr std::array<QStringView, 38> binaryAfter{
    u"\\not",
    u"+",
    u"=",
    u"<",
    u">",
    u"-",
    u"*",
    u":",
    u"\\DOTSB",
    u"\\coprod",
    u"\\bigvee",
    u"\\bigwedge",
    u"\\biguplus",
    u"\\bigcap",
    u"\\bigcup",
    u"\\prod",
    u"\\sum",
    u"\\bigotimes",
    u"\\bigoplus",
    u"\\bigodot",
    u"\\bigsqcup",
    u"\\And",
    u"\\longrightarrow",
    u"\\Longrightarrow",
    u"\\longleftarrow",
    u"\\Longleftarrow",
    u"\\longleftrightarrow",
    u"\\Longleftrightarrow",
    u"\\mapsto",
    u"\\longmapsto",
    u"\\hookrightarrow",
    u"\\doteq",
    u"\\mathbin",
    u"\\mathrel",
    u"\\relbar",
    u"\\Relbar",
    u"\\xrightarrow",
    u"\\xleftarrow",
};
constexpr std::array<QStringView, 7> integralAfter{u"\\DOTSI", u"\\int",    u"\\oint",    u"\\iint",
                                                   u"\\iiint", u"\\iiiint", u"\\idotsint"};

// Closing delimiters and punctuation, after which the dots get a thin space (\rightdelim@, \extra@).
constexpr std::array<QStringView, 19> spaceAfter{
    u")",        u"]",       u"\\rbrack", u"\\}",      u"\\rbrace",
    u"\\rangle", u"\\rceil", u"\\rfloor", u"\\rgroup", u"\\rmoustache",
    u"\\right",  u"\\bigr",  u"\\biggr",  u"\\Bigr",   u"\\Biggr",
    u"$",        u";",       u".",        u","};

// What \dots chooses for the token after it (as KaTeX sees it after expanding it once).
QStringView automaticDots(QStringView next) {
    // KaTeX looks in its whole table, functions such as \sum included.
    const Symbol* symbol = findSymbol(Mode::Math, next, true);
    if (contains(binaryAfter, next) || next.startsWith(u"\\not"))
        return u"\\dotsb";
    if (contains(integralAfter, next))
        return u"\\dotsi";
    if (next == u",")
        return u"\\dotsc";
    if (symbol && (symbol->group == SymbolGroup::bin || symbol->group == SymbolGroup::rel))
        return u"\\dotsb";
    return u"\\dotso";
}

} // namespace

bool isDotsMacro(QStringView name) {
    // Constant, so that the names' lengths are not counted on every call: every control sequence asks.
    static constexpr QStringView dotsMacros[] = {u"\\dots",  u"\\dotso", u"\\dotsc", u"\\cdots",
                                                 u"\\dotsb", u"\\dotsm", u"\\dotsi", u"\\dotsx"};
    return std::find(std::begin(dotsMacros), std::end(dotsMacros), name) != std::end(dotsMacros);
}

QStringView dotsExpansion(QStringView name, QStringView next) {
    if (name == u"\\dots")
        return automaticDots(next);
    const bool space = contains(spaceAfter, next);
    if (name == u"\\dotso")
        return space ? u"\\ldots\\," : u"\\ldots";
    if (name == u"\\dotsc")
        return space && next != u"," ? u"\\ldots\\," : u"\\ldots";
    if (name == u"\\cdots")
        return space ? u"\\@cdots\\," : u"\\@cdots";
    if (name == u"\\dotsi")
        return u"\\!\\cdots";
    if (name == u"\\dotsx")
        return u"\\ldots\\,";
    return u"\\cdots"; // \dotsb, \dotsm
}

} // namespace noravi::math::tex
