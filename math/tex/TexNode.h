#pragma once

#include "math/tex/NodeRecycler.h"
#include "math/tex/TexSymbols.h"

#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

namespace noravi::math::tex {

// The parse nodes of KaTeX that the native parser produces, with the fields their MathML builders read.
enum class NodeKind {
    OrdGroup,
    Atom,
    MathOrd,
    TextOrd,
    Spacing,
    SupSub,
    GenFrac,
    Sqrt,
    LeftRight,
    Middle,
    DelimSizing,
    Text,
    Font,
    Styling,
    Color,
    Op,
    OperatorName,
    Accent,
    Kern,
    Array,
    Enclose,
    HorizBrace,
    XArrow,
    Tag,
    MClass,
    VPhantom,
    Phantom,
    HPhantom,
    Lap,      // \mathllap and kin: `text` is llap, rlap or clap
    RaiseBox, // `width`/`unit` the shift as written, `base` the box
    Sizing,   // \\tiny … \\Huge: `delimSize` the size, 1 to 11
    Rule,     // \\rule: `body` holds kerns for the width, the height and, if given, the shift
    Smash,
    MathChoice,
    HtmlMathml, // \html@mathml: only its MathML side, in `body`
    Cr,         // \\ outside an environment; `limits` when a height (`width`/`unit`) follows it
    Internal,   // \relax: dropped from its expression
    CdLabel,    // a label beside a vertical arrow of {CD}: `text` left or right, `base` the label
    CdParent,   // a vertical arrow of {CD} with its labels, in `base`
    Pmb,        // \pmb: `body` thickened by a shadow
    VCenter,    // \vcenter: `base` centred on the axis
    HBox,       // \hbox: `body` in text
    Infix,      // \over and its kin: `text` the fraction command, `width`/`unit` \above's bar
    Verb,       // \verb: `text` the verbatim text, `star` when spaces show
};

enum class StyleSize { Auto, Display, Text, Script, ScriptScript };

struct Node;
using NodePtr = std::unique_ptr<Node>;
using NodeList = std::vector<NodePtr>;

// A column of an array's preamble: an alignment (l, c, r) or a rule (| or :).
struct ArrayColumn {
    bool separator = false;
    char16_t value = u'c';
};

struct Node {
    NodeKind kind;
    Mode mode = Mode::Math;
    QString text; // symbol text, operator name, font, colour, delimiter, accent label, environment
    SymbolGroup family = SymbolGroup::mathord;
    NodeList body;
    NodePtr base, sup, sub, index;
    // Fractions: the numerator is `base`, the denominator `sub`; `width`/`unit` a bar's thickness if given.
    bool hasBarLine = true;
    QString leftDelim, rightDelim;
    // \right's colour: the \color in force where it stands.
    QString rightColor;
    StyleSize size = StyleSize::Auto;
    // Operators.
    bool limits = false;
    bool alwaysHandleSupSub = false;
    bool symbol = false;
    // \left…\right and \big: `leftDelim`/`rightDelim`, `text` for the \big delimiter.
    int delimSize = 0;
    QString mclass;
    // Accents; braces over (rather than under) their base.
    bool isStretchy = false;
    bool isOver = false;
    // Kerns: the size and its unit as written (KaTeX's calculateSize turns them into ems by the style).
    double width = 0;
    QString unit;
    // Arrays: rows of cells (each a styling node around an ordgroup), the preamble, and what KaTeX's
    // builder reads to set the table's spacing and lines.
    std::vector<NodeList> rows;
    std::vector<ArrayColumn> columns;
    double arrayStretch = 1;
    bool addJot = false;
    QString colSeparation;
    std::vector<std::vector<bool>> hLinesBeforeRow; // per row boundary: each line, dashed or not
    // Numbered environments: per row, whether it has a number (an empty number cell in MathML).
    std::vector<bool> rowTags;
    // A whole-formula tag.
    NodeList tag;
    // Where a symbol came from, for delimiter errors.
    qsizetype start = -1;
    qsizetype end = -1;
    // \mathchoice: the bodies for display, text, script and scriptscript style.
    std::vector<NodeList> choices;
    // \smash: which of its base's dimensions it hides.
    bool smashHeight = false;
    bool smashDepth = false;
    // \\colorbox and \\fcolorbox.
    QString backgroundColor, borderColor;
    // The starred form of a command (\verb*).
    bool star = false;
    // Set by a script around an operator (KaTeX wraps the operator's name then).
    bool parentIsSupSub = false;

    explicit Node(NodeKind k, Mode m = Mode::Math) : kind(k), mode(m) {}
    static void* operator new(std::size_t size) { return NodeRecycler::allocate(size); }
    static void operator delete(void* block, std::size_t size) { NodeRecycler::release(block, size); }
};

inline NodePtr makeNode(NodeKind kind, Mode mode) {
    return std::make_unique<Node>(kind, mode);
}

} // namespace noravi::math::tex
