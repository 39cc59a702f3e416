// The commands the native parser reads, with KaTeX's argument handling for each.
#include "math/tex/TexDefinitions.h"
#include "math/tex/TexParser.h"
#include "math/tex/TexUntrusted.h"

#include <QRegularExpression>
#include <array>
#include <iterator>
#include <unordered_map>

namespace noravi::math::tex {
namespace {

// Unwraps a group of exactly one element, so {x} is treated as x. Only one level is removed, and
// empty or longer groups are returned as they are.
NodePtr normalizeArgument(NodePtr arg) {
    if (arg->kind == NodeKind::OrdGroup && arg->body.size() == 1)
        return std::move(arg->body.front());
    return arg;
}

// The counterpart for nodes that keep their content as a list: a group gives up its elements, and
// any other node becomes a list of one. The argument is consumed in both cases.
NodeList ordArgument(NodePtr arg) {
    if (arg->kind == NodeKind::OrdGroup)
        return std::move(arg->body);
    NodeList list;
    list.push_back(std::move(arg));
    return list;
}

// The token only views its text, so nodes store this copy.
QString commandName(const Token& token) {
    return token.text.toString();
}

// The numerator goes into base and the denominator into sub, as in infixFraction. \frac and \binom
// set no size, so they keep the node's default, while the d and t forms and \cfrac fix theirs.
NodePtr genFrac(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::GenFrac, parser.mode());
    node->base = parser.parseArgument();
    node->sub = parser.parseArgument();
    const QStringView name = token.text;
    const bool binom = name.endsWith(u"binom");
    node->hasBarLine = !binom;
    if (binom) {
        node->leftDelim = QStringLiteral("(");
        node->rightDelim = QStringLiteral(")");
    }
    if (name == u"\\dfrac" || name == u"\\dbinom" || name == u"\\cfrac")
        node->size = StyleSize::Display;
    else if (name == u"\\tfrac" || name == u"\\tbinom")
        node->size = StyleSize::Text;
    return node;
}

// \over, \choose, \atop, \brace, \brack and \above: a marker the expression around it is split at.
NodePtr infix(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Infix, parser.mode());
    const QStringView name = token.text;
    // The text names the fraction to build, and infixFraction compares against these same strings,
    // so both places must change together. \over becomes \frac, for which infixFraction has no
    // branch of its own.
    node->text = name == u"\\over"     ? QStringLiteral("\\frac")
                 : name == u"\\choose" ? QStringLiteral("\\binom")
                 : name == u"\\atop"   ? QStringLiteral("\\\\atopfrac")
                 : name == u"\\brace"  ? QStringLiteral("\\\\bracefrac")
                 : name == u"\\brack"  ? QStringLiteral("\\\\brackfrac")
                                       : QStringLiteral("\\\\abovefrac");
    node->start = token.start;
    node->end = token.end;
    // The thickness comes right after \above, so it is read here, before the denominator.
    // infixFraction later copies it from this marker.
    if (name == u"\\above")
        parser.parseSize(*node);
    return node;
}

// \genfrac{left}{right}{bar}{style}{numerator}{denominator}.
NodePtr generalFraction(TexParser& parser, const Token&, QStringView) {
    // Both delimiters are unwrapped, because delimiterOf expects the atom itself and not the group
    // around it.
    const NodePtr left = normalizeArgument(parser.parseArgument());
    const NodePtr right = normalizeArgument(parser.parseArgument());
    auto node = makeNode(NodeKind::GenFrac, parser.mode());
    bool blank = false;
    // The arguments are read in source order: the two delimiters, the thickness, the style, then
    // numerator and denominator. Moving one of these calls would assign the wrong group.
    parser.parseSize(*node, &blank);
    const NodePtr style = parser.parseArgument(true);
    node->base = parser.parseArgument();
    node->sub = parser.parseArgument();
    // An empty delimiter or "." is none.
    const auto delimiterOf = [](const Node& delim, SymbolGroup family) {
        // The delimiter has to be an atom of the right family. A closing parenthesis given as the
        // left delimiter therefore counts as none, just like an empty group.
        if (delim.kind != NodeKind::Atom || delim.family != family || delim.text == u".")
            return QString();
        return delim.text;
    };
    node->leftDelim = delimiterOf(*left, SymbolGroup::open);
    node->rightDelim = delimiterOf(*right, SymbolGroup::close);
    if (blank) {
        // An empty size is the usual bar.
        node->unit.clear();
        node->hasBarLine = true;
    } else {
        // A thickness of 0pt gives a fraction without a bar, and so does a negative one.
        node->hasBarLine = node->width > 0;
    }
    const Node* styleDigit = style->body.empty() ? nullptr : style->body.front().get();
    // An empty style group leaves the size at its default. Otherwise the first element is an index
    // into styles, so {0} is display style and {2} is script style.
    if (styleDigit) {
        if (styleDigit->kind != NodeKind::TextOrd)
            throw Decline{};
        static constexpr StyleSize styles[] = {StyleSize::Display, StyleSize::Text, StyleSize::Script,
                                               StyleSize::ScriptScript};
        bool ok = false;
        const int index = styleDigit->text.toInt(&ok);
        // Any other number is KaTeX's undefined style.
        if (!ok || index < 0 || index > 3)
            throw Decline{};
        node->size = styles[index];
    }
    return node;
}

NodePtr sqrt(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Sqrt, parser.mode());
    node->index = parser.parseOptionalArgument();
    // With an index, as in \sqrt[3]{x}, the radicand is an ordinary argument. Without one it is
    // read as a primitive, with the command's name passed along.
    node->base = node->index ? parser.parseArgument() : parser.parsePrimitive(u"\\sqrt");
    return node;
}

// Compares spellings exactly, which is why a command and its character, such as \langle and
// U+27E8, have separate entries.
bool isDelimiter(QStringView text) {
    static const std::array<QStringView, 56> delimiters = {u"(",
                                                           u"\\lparen",
                                                           u")",
                                                           u"\\rparen",
                                                           u"[",
                                                           u"\\lbrack",
                                                           u"]",
                                                           u"\\rbrack",
                                                           u"\\{",
                                                           u"\\lbrace",
                                                           u"\\}",
                                                           u"\\rbrace",
                                                           u"\\lfloor",
                                                           u"\\rfloor",
                                                           u"\u230A",
                                                           u"\u230B",
                                                           u"\\lceil",
                                                           u"\\rceil",
                                                           u"\u2308",
                                                           u"\u2309",
                                                           u"<",
                                                           u">",
                                                           u"\\langle",
                                                           u"\u27E8",
                                                           u"\\rangle",
                                                           u"\u27E9",
                                                           u"\\lt",
                                                           u"\\gt",
                                                           u"\\lvert",
                                                           u"\\rvert",
                                                           u"\\lVert",
                                                           u"\\rVert",
                                                           u"\\lgroup",
                                                           u"\\rgroup",
                                                           u"\u27EE",
                                                           u"\u27EF",
                                                           u"\\lmoustache",
                                                           u"\\rmoustache",
                                                           u"\u23B0",
                                                           u"\u23B1",
                                                           u"/",
                                                           u"\\backslash",
                                                           u"|",
                                                           u"\\vert",
                                                           u"\\|",
                                                           u"\\Vert",
                                                           u"\\uparrow",
                                                           u"\\Uparrow",
                                                           u"\\downarrow",
                                                           u"\\Downarrow",
                                                           u"\\updownarrow",
                                                           u"\\Updownarrow",
                                                           u".",
                                                           u"",
                                                           u"",
                                                           u""};
    if (text.isEmpty())
        return false;
    for (const QStringView d : delimiters)
        if (d == text)
            return true;
    return false;
}

// KaTeX's checkDelimiter: a symbol from its list of delimiters.
QString delimiter(TexParser& parser, const Token& func, Token* range = nullptr) {
    // Two kinds of failure are kept apart here. Something that is not a symbol, or has no source
    // position, is declined, while a symbol that is not in the list gives an error marking it in
    // the source.
    const NodePtr delim = parser.parsePrimitive(func.text);
    const bool isSymbol = delim->kind == NodeKind::Atom || delim->kind == NodeKind::MathOrd ||
                          delim->kind == NodeKind::TextOrd || delim->kind == NodeKind::Spacing;
    if (!isSymbol || delim->start < 0)
        throw Decline{};
    if (!isDelimiter(delim->text))
        parser.fail(QStringLiteral("Invalid delimiter '%1' after '%2'").arg(delim->text, func.text),
                    {delim->text, delim->start, delim->end});
    // Only the position is handed back, for callers such as middle that may still have to report
    // an error at the delimiter. The text in the range stays empty.
    if (range)
        *range = Token{{}, delim->start, delim->end};
    return delim->text;
}

NodePtr left(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::LeftRight, parser.mode());
    node->leftDelim = delimiter(parser, token);
    // The depth is raised only while the body is parsed, so that \middle is accepted there. It
    // must be lowered again before returning, or a later \middle outside the pair would pass too.
    ++parser.leftRightDepth;
    node->body = parser.parseExpression(false);
    --parser.leftRightDepth;
    // \right is checked without being consumed, because its token is needed below: delimiter names
    // the command in its error message.
    parser.expect(u"\\right", false);
    const Token right = parser.fetch();
    parser.consume();
    // Taken after the body and before the closing delimiter, so a \color inside the pair also
    // determines the colour recorded for the right side.
    node->rightColor = parser.currentColor;
    node->rightDelim = delimiter(parser, right);
    return node;
}

NodePtr middle(TexParser& parser, const Token& token, QStringView) {
    Token range;
    // The delimiter is read before the depth is checked, so an invalid delimiter is reported first
    // and the error about a missing \left can point at a valid one.
    const QString delim = delimiter(parser, token, &range);
    if (parser.leftRightDepth <= 0)
        parser.fail(QStringLiteral("\\middle without preceding \\left"), range);
    auto node = makeNode(NodeKind::Middle, parser.mode());
    node->text = delim;
    return node;
}

NodePtr delimSizing(TexParser& parser, const Token& token, QStringView) {
    const QStringView name = token.text;
    auto node = makeNode(NodeKind::DelimSizing, parser.mode());
    const bool big = name.startsWith(u"\\big");
    // The bigg test is needed because \bigg also starts with \big. The sizes come out as \big 1,
    // \Big 2, \bigg 3 and \Bigg 4.
    const bool bigg = name.mid(1).startsWith(u"bigg") || name.mid(1).startsWith(u"Bigg");
    node->delimSize = bigg ? (big ? 3 : 4) : (big ? 1 : 2);
    // What is left after the size name gives the class. \biggl loses five characters and \Bigr
    // four, leaving "l" and "r"; with nothing left the delimiter is ordinary.
    const QStringView stem = name.mid(bigg ? 5 : 4);
    node->mclass = stem == u"l"   ? QStringLiteral("mopen")
                   : stem == u"r" ? QStringLiteral("mclose")
                   : stem == u"m" ? QStringLiteral("mrel")
                                  : QStringLiteral("mord");
    node->text = delimiter(parser, token);
    return node;
}

NodePtr text(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Text, parser.mode());
    node->text = commandName(token);
    // The argument is parsed in text mode, whatever mode the parser is in. The command name stays
    // on the node to tell the text fonts apart.
    node->body = ordArgument(parser.parseArgument(true));
    return node;
}

NodePtr font(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Font, parser.mode());
    // The short names are replaced by their \math forms first, so \Bbb and \mathbb both end up as
    // "mathbb" once the backslash is cut off.
    QString name = commandName(token);
    if (name == u"\\Bbb")
        name = QStringLiteral("\\mathbb");
    else if (name == u"\\bold")
        name = QStringLiteral("\\mathbf");
    else if (name == u"\\frak")
        name = QStringLiteral("\\mathfrak");
    node->text = name.mid(1);
    node->base = normalizeArgument(parser.parseArgument());
    return node;
}

NodePtr styling(TexParser& parser, const Token& token, QStringView breakOn) {
    auto node = makeNode(NodeKind::Styling, parser.mode());
    const QStringView name = token.text;
    node->size = name == u"\\displaystyle"  ? StyleSize::Display
                 : name == u"\\textstyle"   ? StyleSize::Text
                 : name == u"\\scriptstyle" ? StyleSize::Script
                                            : StyleSize::ScriptScript;
    node->body = parser.parseExpression(true, breakOn);
    return node;
}

QString colorArgument(TexParser& parser) {
    Token range;
    // A missing group is treated as an empty string, which the pattern refuses, so it ends in the
    // same error as a badly written colour.
    const QString text = parser.parseStringGroup(false, &range).value_or(QString());
    static const QRegularExpression pattern(QStringLiteral("^(#[a-f0-9]{3}|#?[a-f0-9]{6}|[a-z]+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!pattern.match(text).hasMatch())
        parser.fail(QStringLiteral("Invalid color: '%1'").arg(text), range);
    static const QRegularExpression bareHex(QStringLiteral("^[0-9a-f]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Six hex digits without a # get one: "ff0000" becomes "#ff0000". "#f00" and "red" pass
    // unchanged, while "f00" has already been refused, since a short form needs its #.
    return bareHex.match(text).hasMatch() ? QLatin1Char('#') + text : text;
}

NodePtr textColor(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Color, parser.mode());
    node->text = colorArgument(parser);
    // The colour applies to this one argument. Unlike \color, currentColor is left alone.
    node->body = ordArgument(parser.parseArgument());
    return node;
}

NodePtr color(TexParser& parser, const Token&, QStringView breakOn) {
    auto node = makeNode(NodeKind::Color, parser.mode());
    node->text = colorArgument(parser);
    // Set before the rest is parsed, because left reads it when it reaches \right. Nothing here
    // puts the old value back; parseArray does so at the end of each table cell.
    parser.currentColor = node->text;
    node->body = parser.parseExpression(true, breakOn);
    return node;
}

// The big operators' characters, which KaTeX reads as their commands.
QString operatorCommand(QStringView name) {
    struct Entry {
        char16_t character;
        const char16_t* command;
    };
    static constexpr Entry entries[] = {
        {u'\u220F', u"\\prod"},      {u'\u2210', u"\\coprod"},   {u'\u2211', u"\\sum"},
        {u'\u22c0', u"\\bigwedge"},  {u'\u22c1', u"\\bigvee"},   {u'\u22c2', u"\\bigcap"},
        {u'\u22c3', u"\\bigcup"},    {u'\u2a00', u"\\bigodot"},  {u'\u2a01', u"\\bigoplus"},
        {u'\u2a02', u"\\bigotimes"}, {u'\u2a04', u"\\biguplus"}, {u'\u2a06', u"\\bigsqcup"},
        {u'\u222b', u"\\int"},       {u'\u222c', u"\\iint"},     {u'\u222d', u"\\iiint"},
        {u'\u222e', u"\\oint"},      {u'\u222f', u"\\oiint"},    {u'\u2230', u"\\oiiint"}};
    // Only a single character can be in the table. Commands have a backslash and at least one more
    // character, so they are returned unchanged.
    if (name.size() == 1)
        for (const Entry& entry : entries)
            if (entry.character == name[0].unicode())
                return QString::fromUtf16(entry.command);
    return name.toString();
}

NodePtr bigOperator(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Op, parser.mode());
    node->text = operatorCommand(token.text);
    // This is a view into node->text, so the text must not be changed while name is in use.
    const QStringView name = node->text;
    node->symbol = true;
    // Integrals put their limits beside the sign, other big operators above and below. Since the
    // character was already turned into its command, U+222B is recognised as \int here.
    node->limits = !name.endsWith(u"int");
    // \smallint ends in "int" and would otherwise lose its limits. \intop already has them from
    // the line above.
    if (name == u"\\intop" || name == u"\\smallint")
        node->limits = true;
    return node;
}

NodePtr namedOperator(TexParser& parser, const Token& token, QStringView) {
    // Only these eight take limits, as in \lim or \max. The other names registered for this
    // handler, such as \sin, get their scripts at the side.
    static const std::array<QStringView, 8> withLimits = {u"\\det", u"\\gcd", u"\\inf", u"\\lim",
                                                          u"\\max", u"\\min", u"\\Pr",  u"\\sup"};
    auto node = makeNode(NodeKind::Op, parser.mode());
    node->text = commandName(token);
    node->limits = std::find(withLimits.begin(), withLimits.end(), token.text) != withLimits.end();
    return node;
}

// \operatorname is KaTeX's macro choosing between these by a star: \operatornamewithlimits takes \limits.
NodePtr operatorName(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::OperatorName, parser.mode());
    // Only this variant is marked; \operatorname@ shares the rest of the handler but leaves the
    // flag false.
    node->alwaysHandleSupSub = token.text == u"\\operatornamewithlimits";
    node->body = ordArgument(parser.parseArgument());
    return node;
}

NodePtr accent(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Accent, parser.mode());
    node->text = commandName(token);
    // A single-element group is unwrapped, so \hat{x} and \hat x store the same base.
    node->base = normalizeArgument(parser.parseArgument());
    return node;
}

// \overrightarrow and the other accents drawn as a stretched operator; \underrightarrow and kin below.
NodePtr stretchyAccent(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Accent, parser.mode());
    node->text = commandName(token);
    node->isStretchy = true;
    node->isOver = !token.text.startsWith(u"\\under") && token.text != u"\\utilde";
    // Only accents above the base have a single-element group unwrapped; those below keep the
    // group as parsed.
    node->base = node->isOver ? normalizeArgument(parser.parseArgument()) : parser.parseArgument();
    return node;
}

// \, \: \; \! and the quads: KaTeX's macros, \mskip or \kern of these sizes (\hskip for the quads), then
// \relax.
NodePtr kern(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Kern, parser.mode());
    const QStringView name = token.text;
    const bool math = parser.mode() == Mode::Math;
    struct Spacing {
        QStringView name;
        double mu;
        double em;
    };
    // Math mode uses mu and text mode em, so \, is 3mu in math and 0.1667em in text. Each spacing
    // name registered for this handler, apart from the two quads, needs an entry, or its width
    // stays at the node's default.
    static constexpr Spacing spacings[] = {{u"\\,", 3, 0.1667},
                                           {u"\\:", 4, 0.2222},
                                           {u"\\>", 4, 0.2222},
                                           {u"\\;", 5, 0.2777},
                                           {u"\\!", -3, -0.1667},
                                           {u"\\negmedspace", -4, -0.2222},
                                           {u"\\negthickspace", -5, -0.277}};
    // The quads are measured in em in both modes, so em is the starting unit and is replaced only
    // for the table's math values.
    node->unit = QStringLiteral("em");
    if (name == u"\\quad" || name == u"\\qquad") {
        node->width = name == u"\\quad" ? 1 : 2;
    } else {
        for (const Spacing& spacing : spacings) {
            if (spacing.name != name)
                continue;
            node->width = math ? spacing.mu : spacing.em;
            if (math)
                node->unit = QStringLiteral("mu");
        }
    }
    parser.pushRelax(token);
    return node;
}

// \relax: nothing, which KaTeX drops from its expression.
NodePtr relax(TexParser& parser, const Token&, QStringView) {
    return makeNode(NodeKind::Internal, parser.mode());
}

NodePtr tilde(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Spacing, parser.mode());
    // The node carries the name of the command that stands for a space without a line break, not
    // the ~ itself.
    node->text = QStringLiteral("\\nobreakspace");
    return node;
}

// \cancel and friends, \overline, \underline: a box or a line around the argument.
NodePtr enclose(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Enclose, parser.mode());
    // The commands sharing this handler differ only in this name, so it is what tells a strike
    // from a line above or below.
    node->text = commandName(token);
    node->base = parser.parseArgument();
    return node;
}

// \fbox{text} and \angl{text}: the argument is an \hbox, text in text style.
NodePtr frameBox(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Enclose, parser.mode());
    node->text = commandName(token);
    // The box is marked as text even when the command is used in math, to match its content, which
    // is parsed in text mode.
    auto box = makeNode(NodeKind::Styling, Mode::Text);
    box->size = StyleSize::Text;
    box->body.push_back(parser.parseArgument(true));
    node->base = std::move(box);
    return node;
}

// \colorbox{background}{text}, \fcolorbox{border}{background}{text}.
NodePtr colorBox(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Enclose, parser.mode());
    node->text = commandName(token);
    // \fcolorbox has the border colour first. The two calls must stay in this order, since each
    // one consumes the next group of the input.
    if (token.text == u"\\fcolorbox")
        node->borderColor = colorArgument(parser);
    node->backgroundColor = colorArgument(parser);
    node->base = parser.parseArgument(true);
    return node;
}

NodePtr horizBrace(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::HorizBrace, parser.mode());
    node->text = commandName(token);
    node->isOver = token.text.startsWith(u"\\over");
    node->base = parser.parseArgument();
    return node;
}

// Extensible arrows: the optional argument goes below, the mandatory one above.
NodePtr xArrow(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::XArrow, parser.mode());
    node->text = commandName(token);
    // The optional argument comes first in the source and so has to be read first. Without one,
    // sub stays null.
    node->sub = parser.parseOptionalArgument();
    node->base = parser.parseArgument();
    return node;
}

// \neq and \notin: KaTeX's MathML side is \mathrel{\char`≠}, a relation made of one character.
NodePtr charRelation(TexParser& parser, const Token& token, QStringView) {
    auto character = makeNode(NodeKind::TextOrd, parser.mode());
    // \ne and \neq share the second character; only \notin has its own.
    character->text = token.text == u"\\notin" ? QStringLiteral("\u2209") : QStringLiteral("\u2260");
    auto node = makeNode(NodeKind::MClass, parser.mode());
    node->mclass = QStringLiteral("mrel");
    node->symbol = true; // a character box
    node->body.push_back(std::move(character));
    return node;
}

// \not: KaTeX's MathML side is \char"338, a combining long solidus that the builder lays over the
// character after it.
NodePtr negation(TexParser& parser, const Token&, QStringView) {
    auto solidus = makeNode(NodeKind::TextOrd, parser.mode());
    solidus->text = QStringLiteral("\u0338");
    auto node = makeNode(NodeKind::HtmlMathml, parser.mode());
    node->body.push_back(std::move(solidus));
    return node;
}

// \stackrel, \overset, \underset: the base as an operator with limits, the other argument its limit;
// \overset and \underset take the class of a leading binary operator or relation (LaTeX's \binrel@).
NodePtr stacked(TexParser& parser, const Token& token, QStringView) {
    NodePtr shifted = parser.parseArgument();
    NodePtr base = parser.parseArgument();
    const bool under = token.text == u"\\underset";
    auto node = makeNode(NodeKind::MClass, parser.mode());
    node->mclass = QStringLiteral("mord");
    const Node* atom =
        base->kind == NodeKind::OrdGroup && !base->body.empty() ? base->body.front().get() : base.get();
    if (token.text == u"\\stackrel" || (atom->kind == NodeKind::Atom && atom->family == SymbolGroup::rel))
        node->mclass = QStringLiteral("mrel");
    else if (atom->kind == NodeKind::Atom && atom->family == SymbolGroup::bin)
        node->mclass = QStringLiteral("mbin");
    // The modes of base and shifted are read before each is moved away; afterwards the pointers
    // may not be used.
    auto op = makeNode(NodeKind::Op, base->mode);
    op->limits = true;
    op->alwaysHandleSupSub = true;
    op->body = ordArgument(std::move(base));
    auto scripts = makeNode(NodeKind::SupSub, shifted->mode);
    scripts->base = std::move(op);
    (under ? scripts->sub : scripts->sup) = std::move(shifted);
    node->body.push_back(std::move(scripts));
    return node;
}

// \\ outside an environment: a line break in KaTeX's MathML (its display mode sets none).
// \\[size]: a line break, as tall as the size says.
NodePtr lineBreak(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Cr, parser.mode());
    // Only a bracket directly after the command starts a size, because the next token is looked at
    // unexpanded and without skipping spaces. The limits field is reused on this node to say
    // whether a size was given.
    if (parser.peekUnexpanded() == u"[")
        node->limits = parser.parseOptionalSize(*node);
    return node;
}

// KaTeX's getBaseElem: through single-element groups, colours and fonts.
const Node* baseElement(const Node* node) {
    // Stops at the first node that is neither a font nor a group or colour with exactly one
    // element, so {{x}} leads to x while {xy} is returned itself. The result is borrowed from the
    // tree.
    while (true) {
        if ((node->kind == NodeKind::OrdGroup || node->kind == NodeKind::Color) && node->body.size() == 1)
            node = node->body.front().get();
        else if (node->kind == NodeKind::Font)
            node = node->base.get();
        else
            return node;
    }
}

NodePtr boldSymbol(TexParser& parser, const Token&, QStringView) {
    NodePtr body = parser.parseArgument();
    // Two different nodes matter here. first, the leading element, decides the class, while base,
    // found through nested wrappers, decides whether the whole is a single symbol.
    const Node* first =
        body->kind == NodeKind::OrdGroup && !body->body.empty() ? body->body.front().get() : body.get();
    const Node* base = baseElement(body.get());
    auto node = makeNode(NodeKind::MClass, parser.mode());
    // KaTeX's binrelClass: a binary operator or a relation keeps its class.
    node->mclass = first->kind == NodeKind::Atom && first->family == SymbolGroup::bin ? QStringLiteral("mbin")
                   : first->kind == NodeKind::Atom && first->family == SymbolGroup::rel
                       ? QStringLiteral("mrel")
                       : QStringLiteral("mord");
    // True for \boldsymbol{x}, false for \boldsymbol{xy}, whose base element is the whole group.
    node->symbol =
        base->kind == NodeKind::MathOrd || base->kind == NodeKind::TextOrd || base->kind == NodeKind::Atom;
    auto font = makeNode(NodeKind::Font, parser.mode());
    font->text = QStringLiteral("boldsymbol");
    // Both pointers into the body have done their work by now, so it can be moved into the font
    // node.
    font->base = std::move(body);
    node->body.push_back(std::move(font));
    return node;
}

// \kern and its kin: a size in any of TeX's units.
NodePtr explicitKern(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Kern, parser.mode());
    parser.parseSize(*node);
    return node;
}

NodePtr vphantom(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::VPhantom, parser.mode());
    node->body = ordArgument(parser.parseArgument());
    return node;
}

NodePtr phantom(TexParser& parser, const Token& token, QStringView) {
    // The commands differ only in the kind of node. \vphantom has a handler of its own.
    auto node = makeNode(token.text == u"\\phantom" ? NodeKind::Phantom : NodeKind::HPhantom, parser.mode());
    node->body = ordArgument(parser.parseArgument());
    return node;
}

NodePtr lap(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::Lap, parser.mode());
    // Cuts off the five characters of \math, so \mathllap is stored as "llap".
    node->text = token.text.mid(5).toString();
    node->base = parser.parseArgument();
    return node;
}

// \raisebox{size}{text}: the box is an \hbox, text in text style.
NodePtr raiseBox(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::RaiseBox, parser.mode());
    // The size is the first group in the source, so it has to be read before the text.
    parser.parseSize(*node);
    auto box = makeNode(NodeKind::Styling, Mode::Text);
    box->size = StyleSize::Text;
    box->body.push_back(parser.parseArgument(true));
    node->base = std::move(box);
    return node;
}

// The order matters: sizing stores a command's place in this list, counted from 1, so \tiny is 1,
// \normalsize 6 and \Huge 11. makeTable registers the same list, so a name added here is both
// known and numbered.
constexpr std::array<QStringView, 11> sizeCommands = {
    u"\\tiny",  u"\\sixptsize", u"\\scriptsize", u"\\footnotesize", u"\\small", u"\\normalsize",
    u"\\large", u"\\Large",     u"\\LARGE",      u"\\huge",         u"\\Huge"};

// \tiny … \Huge: the rest of the expression at that size.
NodePtr sizing(TexParser& parser, const Token& token, QStringView breakOn) {
    auto node = makeNode(NodeKind::Sizing, parser.mode());
    // The search cannot miss, since the handler is registered only for names from this list.
    node->delimSize = static_cast<int>(std::find(sizeCommands.begin(), sizeCommands.end(), token.text) -
                                       sizeCommands.begin()) +
                      1;
    node->body = parser.parseExpression(false, breakOn);
    return node;
}

// \rule[shift]{width}{height}.
NodePtr rule(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Rule, parser.mode());
    // The shift comes first in the source but is stored last, so the body holds width and height
    // at 0 and 1 whether or not there is a shift. A third element means that one was given.
    auto shift = makeNode(NodeKind::Kern, parser.mode());
    const bool shifted = parser.parseOptionalSize(*shift);
    for (int i = 0; i < 2; ++i) {
        auto size = makeNode(NodeKind::Kern, parser.mode());
        parser.parseSize(*size);
        node->body.push_back(std::move(size));
    }
    if (shifted)
        node->body.push_back(std::move(shift));
    return node;
}

// \html@mathml{html}{mathml}: only the MathML side is built.
NodePtr htmlMathml(TexParser& parser, const Token&, QStringView) {
    // The first argument is parsed only to get past it, and its result is dropped.
    parser.parseArgument();
    auto node = makeNode(NodeKind::HtmlMathml, parser.mode());
    node->body = ordArgument(parser.parseArgument());
    return node;
}

// \mathop{x}: an operator made of its argument, without limits until \limits says so.
NodePtr mathOperator(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Op, parser.mode());
    // The content goes into body and text is not set, which sets this operator apart from the
    // named ones.
    node->body = ordArgument(parser.parseArgument());
    return node;
}

// \smash[t] hides the height, [b] the depth, no option both; any other letter neither.
NodePtr smash(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Smash, parser.mode());
    const NodePtr option = parser.parseOptionalArgument();
    if (option) {
        // The letters add up, so [tb] hides both. An unknown letter undoes what came before and
        // ends the loop: [tx] hides neither, even though t was read first.
        for (const NodePtr& letter : option->body) {
            const bool symbol = letter->kind == NodeKind::MathOrd || letter->kind == NodeKind::TextOrd;
            if (symbol && letter->text == u"t") {
                node->smashHeight = true;
            } else if (symbol && letter->text == u"b") {
                node->smashDepth = true;
            } else {
                node->smashHeight = node->smashDepth = false;
                break;
            }
        }
    } else {
        node->smashHeight = node->smashDepth = true;
    }
    node->base = parser.parseArgument();
    return node;
}

// \mathchoice and the class commands are primitives: each argument is one group, read as it is parsed.
NodePtr mathChoice(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::MathChoice, parser.mode());
    // The four choices are kept in source order, which in TeX means display, text, script and
    // scriptscript style.
    for (int i = 0; i < 4; ++i)
        node->choices.push_back(ordArgument(parser.parsePrimitive(token.text)));
    return node;
}

// \rm: the old font switch, for the rest of the group.
NodePtr oldFont(TexParser& parser, const Token& token, QStringView breakOn) {
    parser.consumeSpaces();
    auto node = makeNode(NodeKind::Font, parser.mode());
    // \bf becomes "mathbf" and \cal becomes "mathcal", the same form that font stores for \mathbf
    // and \mathcal.
    node->text = QStringLiteral("math") + token.text.mid(1).toString();
    // A font node keeps its content in base, so the list of what follows is wrapped in a group
    // first.
    node->base = makeNode(NodeKind::OrdGroup, parser.mode());
    node->base->body = parser.parseExpression(true, breakOn);
    return node;
}

// \@binrel{x}{y}: y as an atom of x's class (binary, relation or ordinary).
NodePtr binaryOrRelation(TexParser& parser, const Token&, QStringView) {
    const NodePtr classArgument = parser.parseArgument();
    NodePtr body = parser.parseArgument();
    // Only the leading element of the first argument counts, and only for its class; the rest of
    // it is dropped. \@binrel{=}{x} makes x a relation.
    const Node* first = classArgument->kind == NodeKind::OrdGroup && !classArgument->body.empty()
                            ? classArgument->body.front().get()
                            : classArgument.get();
    auto node = makeNode(NodeKind::MClass, parser.mode());
    node->mclass = first->kind == NodeKind::Atom && first->family == SymbolGroup::bin ? QStringLiteral("mbin")
                   : first->kind == NodeKind::Atom && first->family == SymbolGroup::rel
                       ? QStringLiteral("mrel")
                       : QStringLiteral("mord");
    // Looked up before body is moved below, because ordArgument takes a group apart.
    const Node* base = baseElement(body.get());
    node->symbol =
        base->kind == NodeKind::MathOrd || base->kind == NodeKind::TextOrd || base->kind == NodeKind::Atom;
    node->body = ordArgument(std::move(body));
    return node;
}

// \@char{number}, which KaTeX's \char expands to: the character of that code point.
NodePtr character(TexParser& parser, const Token&, QStringView) {
    const NodePtr argument = parser.parseArgument();
    QString number;
    for (const NodePtr& digit : argument->body) {
        if (digit->kind != NodeKind::TextOrd)
            throw Decline{};
        number += digit->text;
    }
    // JavaScript's parseInt: the digits the text starts with.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([-+]?\d+))"));
    const QRegularExpressionMatch match = leading.match(number);
    bool ok = false;
    // ok stays false if no digits lead the text, and becomes false if the number does not fit, so
    // both cases end in the non-numeric error.
    const qlonglong code = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
    if (!ok)
        throw parseError(QStringLiteral("\\@char has non-numeric argument %1").arg(number));
    // The pattern lets a minus sign through, so negative codes are refused here. The check comes
    // before the cast to char32_t, which could not represent them. 0x10ffff itself is refused as
    // well.
    if (code < 0 || code >= 0x10ffff)
        throw parseError(QStringLiteral("\\@char with invalid code point %1").arg(number));
    auto node = makeNode(NodeKind::TextOrd, parser.mode());
    const char32_t point = static_cast<char32_t>(code);
    // A code above 0xffff becomes two UTF-16 units, so the text can have a size of 2 for one
    // character.
    node->text = QString::fromUcs4(&point, 1);
    return node;
}

// \mathbin and its kin: the argument set as an atom of that class.
NodePtr mathClass(TexParser& parser, const Token& token, QStringView) {
    auto node = makeNode(NodeKind::MClass, parser.mode());
    // Swaps the five characters of \math for an m: \mathbin gives "mbin" and \mathrel gives
    // "mrel".
    node->mclass = QStringLiteral("m") + token.text.mid(5).toString();
    NodePtr body = parser.parsePrimitive(token.text);
    // Has to be found before body is moved below. The wrappers are looked through, so
    // \mathbin{{x}} still counts as a single symbol.
    const Node* base = baseElement(body.get());
    node->symbol =
        base->kind == NodeKind::MathOrd || base->kind == NodeKind::TextOrd || base->kind == NodeKind::Atom;
    node->body = ordArgument(std::move(body));
    return node;
}

// $…$ and \(…\) in text: math in text style, up to the closing delimiter.
NodePtr mathInText(TexParser& parser, const Token& token, QStringView) {
    const Mode outer = parser.mode();
    // The mode is switched before the first token of the formula is parsed, and back only after
    // the closing delimiter has been consumed. The outer mode is kept in a variable, and the node
    // is created under it.
    parser.switchMode(Mode::Math);
    // An opening $ has to be closed by another $, and \( by \), so the two forms cannot be mixed.
    const QStringView close = token.text == u"$" ? QStringView(u"$") : QStringView(u"\\)");
    NodeList body = parser.parseExpression(false, close);
    parser.expect(close);
    parser.switchMode(outer);
    auto node = makeNode(NodeKind::Styling, parser.mode());
    node->size = StyleSize::Text;
    node->body = std::move(body);
    return node;
}

// A closing \) or \] without its opening.
NodePtr mismatchedClose(TexParser&, const Token& token, QStringView) {
    throw parseError(QStringLiteral("Mismatched %1").arg(token.text));
}

// \verb without a closing delimiter on its line (the lexer takes a whole \verb|…| as one token).
NodePtr unclosedVerb(TexParser&, const Token&, QStringView) {
    throw parseError(QStringLiteral("\\verb ended by end of line instead of matching delimiter"));
}

// \pmb: poor man's bold, the body with a slight shadow.
NodePtr poorMansBold(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::Pmb, parser.mode());
    node->body = ordArgument(parser.parseArgument());
    return node;
}

NodePtr vcenter(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::VCenter, parser.mode());
    node->base = parser.parseArgument();
    return node;
}

NodePtr hbox(TexParser& parser, const Token&, QStringView) {
    auto node = makeNode(NodeKind::HBox, parser.mode());
    // The content is parsed in text mode, even when the box stands in a formula.
    node->body = ordArgument(parser.parseArgument(true));
    return node;
}

using Table = std::unordered_map<std::u16string_view, FunctionSpec>;

// Maps each command to its handler and flags. The keys are views and not copies, so each name has
// to live as long as the table; the string literals used here do.
Table makeTable() {
    Table table;
    // emplace keeps an existing entry, so the first registration of a name wins. The same function
    // is passed to addDefinitionFunctions and addUntrustedFunctions, which therefore cannot
    // replace a name added before they are called.
    const auto add = [&table](std::initializer_list<std::u16string_view> names, FunctionSpec spec) {
        for (const auto name : names)
            table.emplace(name, spec);
    };
    add({u"\\frac", u"\\dfrac", u"\\tfrac", u"\\binom", u"\\dbinom", u"\\tbinom"}, {genFrac, false, true});
    // Has the same handler as the fractions above but a different last flag, so it needs an entry
    // of its own.
    add({u"\\cfrac"}, {genFrac, false, false});
    add({u"\\over", u"\\choose", u"\\atop", u"\\brace", u"\\brack", u"\\above"}, {infix, false, false});
    add({u"\\genfrac"}, {generalFraction, false, true});
    add({u"\\sqrt"}, {sqrt, false, false});
    add({u"\\left"}, {left, false, false});
    add({u"\\middle"}, {middle, false, false});
    add({u"\\bigl", u"\\Bigl", u"\\biggl", u"\\Biggl", u"\\bigr", u"\\Bigr", u"\\biggr", u"\\Biggr",
         u"\\bigm", u"\\Bigm", u"\\biggm", u"\\Biggm", u"\\big", u"\\Big", u"\\bigg", u"\\Bigg"},
        {delimSizing, false, false});
    add({u"\\text", u"\\textrm", u"\\textsf", u"\\texttt", u"\\textnormal", u"\\textbf", u"\\textmd",
         u"\\textit", u"\\textup"},
        {text, true, true});
    add({u"\\mathrm", u"\\mathit", u"\\mathbf", u"\\mathnormal", u"\\mathbb", u"\\mathcal", u"\\mathfrak",
         u"\\mathscr", u"\\mathsf", u"\\mathtt", u"\\Bbb", u"\\bold", u"\\frak"},
        {font, false, true});
    add({u"\\displaystyle", u"\\textstyle", u"\\scriptstyle", u"\\scriptscriptstyle"},
        {styling, true, false});
    add({u"\\textcolor"}, {textColor, true, false});
    add({u"\\color"}, {color, true, false});
    add({u"\\coprod", u"\\bigvee", u"\\bigwedge",  u"\\biguplus", u"\\bigcap",  u"\\bigcup",   u"\\intop",
         u"\\prod",   u"\\sum",    u"\\bigotimes", u"\\bigoplus", u"\\bigodot", u"\\bigsqcup", u"\\smallint",
         u"\\int",    u"\\iint",   u"\\iiint",     u"\\oint",     u"\\oiint",   u"\\oiiint",   u"\u220F",
         u"\u2210",   u"\u2211",   u"\u22c0",      u"\u22c1",     u"\u22c2",    u"\u22c3",     u"\u2a00",
         u"\u2a01",   u"\u2a02",   u"\u2a04",      u"\u2a06",     u"\u222b",    u"\u222c",     u"\u222d",
         u"\u222e",   u"\u222f",   u"\u2230"},
        {bigOperator, false, false});
    add({u"\\arcsin", u"\\arccos", u"\\arctan", u"\\arctg", u"\\arcctg", u"\\arg",  u"\\ch",  u"\\cos",
         u"\\cosec",  u"\\cosh",   u"\\cot",    u"\\cotg",  u"\\coth",   u"\\csc",  u"\\ctg", u"\\cth",
         u"\\deg",    u"\\dim",    u"\\exp",    u"\\hom",   u"\\ker",    u"\\lg",   u"\\ln",  u"\\log",
         u"\\sec",    u"\\sin",    u"\\sinh",   u"\\sh",    u"\\tan",    u"\\tanh", u"\\tg",  u"\\th",
         u"\\det",    u"\\gcd",    u"\\inf",    u"\\lim",   u"\\max",    u"\\min",  u"\\Pr",  u"\\sup"},
        {namedOperator, false, false});
    add({u"\\operatorname@", u"\\operatornamewithlimits"}, {operatorName, false, false});
    add({u"\\acute", u"\\grave", u"\\ddot", u"\\tilde", u"\\bar", u"\\breve", u"\\check", u"\\hat", u"\\vec",
         u"\\dot", u"\\mathring"},
        {accent, false, false});
    add({u"\\widecheck", u"\\widehat", u"\\widetilde", u"\\overrightarrow", u"\\overleftarrow",
         u"\\Overrightarrow", u"\\overleftrightarrow", u"\\overgroup", u"\\overleftharpoon",
         u"\\overrightharpoon", u"\\underleftarrow", u"\\underrightarrow", u"\\underleftrightarrow",
         u"\\undergroup", u"\\utilde", u"\\overlinesegment", u"\\underlinesegment"},
        {stretchyAccent, false, false});
    add({u"\\,", u"\\:", u"\\>", u"\\;", u"\\!", u"\\quad", u"\\qquad", u"\\negmedspace", u"\\negthickspace"},
        {kern, true, false});
    add({u"\\relax"}, {relax, true, false});
    add({u"~"}, {tilde, true, true});
    add({u"\\mskip", u"\\mkern", u"\\kern", u"\\hskip"}, {explicitKern, true, false});
    add({u"\\vphantom"}, {vphantom, true, false});
    add({u"\\phantom", u"\\hphantom"}, {phantom, true, false});
    add({u"\\mathllap", u"\\mathrlap", u"\\mathclap"}, {lap, true, false});
    add({u"\\raisebox"}, {raiseBox, true, false});
    add({u"\\mathop"}, {mathOperator, false, false});
    add({u"\\html@mathml"}, {htmlMathml, true, false});
    add({u"\\rule"}, {rule, false, false});
    // The names are taken from sizeCommands so that the table and the numbering in sizing cannot
    // drift apart.
    for (const QStringView name : sizeCommands)
        table.emplace(std::u16string_view(name.utf16(), name.size()), FunctionSpec{sizing, true, false});
    add({u"\\mathchoice"}, {mathChoice, false, false});
    add({u"\\rm", u"\\sf", u"\\tt", u"\\bf", u"\\it", u"\\cal"}, {oldFont, true, false});
    add({u"\\mathord", u"\\mathbin", u"\\mathrel", u"\\mathopen", u"\\mathclose", u"\\mathpunct",
         u"\\mathinner"},
        {mathClass, false, false});
    add({u"\\smash"}, {smash, true, false});
    add({u"\\@binrel"}, {binaryOrRelation, false, false});
    add({u"\\@char"}, {character, true, false});
    add({u"\\begin"}, {beginEnvironment, false, false});
    add({u"\\neq", u"\\ne", u"\\notin"}, {charRelation, false, false});
    add({u"\\not"}, {negation, false, false});
    add({u"\\\\"}, {lineBreak, true, false});
    add({u"\\stackrel", u"\\overset", u"\\underset"}, {stacked, false, false});
    add({u"\\boldsymbol", u"\\bm"}, {boldSymbol, false, false});
    add({u"\\cancel", u"\\bcancel", u"\\xcancel", u"\\sout", u"\\overline"}, {enclose, false, false});
    // Separate from \overline because its middle flag differs; the handler is the same.
    add({u"\\underline"}, {enclose, true, false});
    add({u"\\phase"}, {enclose, false, false});
    add({u"\\fbox"}, {frameBox, true, false});
    add({u"\\angl"}, {frameBox, false, false});
    add({u"\\colorbox", u"\\fcolorbox"}, {colorBox, true, false});
    add({u"\\overbrace", u"\\underbrace"}, {horizBrace, false, false});
    add({u"$", u"\\("}, {mathInText, true, false});
    add({u"\\)", u"\\]"}, {mismatchedClose, true, false});
    add({u"\\verb"}, {unclosedVerb, true, false});
    // These two calls add the commands defined elsewhere. Names added after them, such as \pmb,
    // would lose to an entry of the same name from either call.
    addDefinitionFunctions(add);
    addUntrustedFunctions(add);
    add({u"\\pmb"}, {poorMansBold, true, false});
    add({u"\\vcenter"}, {vcenter, false, false});
    add({u"\\hbox"}, {hbox, true, false});
    add({u"\\xleftarrow",        u"\\xrightarrow",        u"\\xLeftarrow",
         u"\\xRightarrow",       u"\\xleftrightarrow",    u"\\xLeftrightarrow",
         u"\\xhookleftarrow",    u"\\xhookrightarrow",    u"\\xmapsto",
         u"\\xrightharpoondown", u"\\xrightharpoonup",    u"\\xleftharpoondown",
         u"\\xleftharpoonup",    u"\\xrightleftharpoons", u"\\xleftrightharpoons",
         u"\\xlongequal",        u"\\xtwoheadrightarrow", u"\\xtwoheadleftarrow",
         u"\\xtofrom",           u"\\xrightleftarrows",   u"\\xrightequilibrium",
         u"\\xleftequilibrium"},
        {xArrow, false, false});
    return table;
}

} // namespace

bool isInfix(QStringView name) {
    // Has to list the same names that makeTable registers for infix.
    static constexpr QStringView names[] = {u"\\over",  u"\\choose", u"\\atop",
                                            u"\\brace", u"\\brack",  u"\\above"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Builds the same kind of node as genFrac, but from parts that are already parsed: the numerator
// is what stood before the marker, the denominator what came after it.
NodePtr infixFraction(const Node& infix, NodePtr numerator, NodePtr denominator, Mode mode) {
    auto node = makeNode(NodeKind::GenFrac, mode);
    node->base = std::move(numerator);
    node->sub = std::move(denominator);
    // One of the strings set by infix. \frac matches no branch below and keeps the new node's
    // defaults for bar and delimiters.
    const QString& name = infix.text;
    if (name == u"\\binom") {
        node->hasBarLine = false;
        node->leftDelim = QStringLiteral("(");
        node->rightDelim = QStringLiteral(")");
    } else if (name == u"\\\\atopfrac") {
        node->hasBarLine = false;
    } else if (name == u"\\\\bracefrac") {
        node->hasBarLine = false;
        node->leftDelim = QStringLiteral("\\{");
        node->rightDelim = QStringLiteral("\\}");
    } else if (name == u"\\\\brackfrac") {
        node->hasBarLine = false;
        node->leftDelim = QStringLiteral("[");
        node->rightDelim = QStringLiteral("]");
    } else if (name == u"\\\\abovefrac") {
        // The thickness was read when the marker was parsed. With 0pt the fraction has no bar, as
        // in generalFraction.
        node->width = infix.width;
        node->unit = infix.unit;
        node->hasBarLine = infix.width > 0;
    }
    return node;
}

const FunctionSpec* findFunction(QStringView name) {
    // Built once, on the first call, and constant from then on, so the returned pointers stay
    // valid for the rest of the program. An unknown name gives null.
    static const Table table = makeTable();
    const auto found = table.find(std::u16string_view(name.utf16(), name.size()));
    return found == table.end() ? nullptr : &found->second;
}

} // namespace noravi::math::tex
