#pragma once

#include "math/tex/MacroNamespace.h"
#include "math/tex/TexErrors.h"
#include "math/tex/TexLexer.h"
#include "math/tex/TexNode.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace noravi::math::tex {

// KaTeX's parser for the commands the native path covers: same grammar, same order of reading, same
// errors. Anything else throws Decline so that KaTeX parses the formula instead.
class TexParser {
public:
    explicit TexParser(QStringView input);

    // The whole formula. Throws ParseError or Decline.
    NodeList parse();

    // For the command handlers.
    Mode mode() const { return m_mode; }
    void switchMode(Mode mode) { m_mode = mode; }
    QStringView input() const { return m_lexer.input(); }
    const Token& fetch();
    // The next token's text without expanding a macro there, as KaTeX peeks before raw arguments.
    QStringView peekUnexpanded();
    void consume() { m_hasNext = false; }
    void consumeSpaces();
    void expect(QStringView text, bool consumeIt = true);
    NodeList parseExpression(bool breakOnInfix, QStringView breakOnTokenText = {});
    // A group as a primitive argument or a script: `{…}` or one symbol or command.
    NodePtr parseGroup(QStringView name, QStringView breakOnTokenText = {});
    // A mandatory argument, read as raw tokens then parsed (KaTeX 0.16's argument scanning); `textMode`
    // parses it in text mode; `range` receives where it lies.
    NodePtr parseArgument(bool textMode = false, Token* range = nullptr);
    // An optional `[…]` argument, or null.
    NodePtr parseOptionalArgument();
    // KaTeX's parseStringGroup: the argument's tokens, expanded, as one string; none when optional and
    // absent.
    std::optional<QString> parseStringGroup(bool optional, Token* range = nullptr);
    // KaTeX's parseUrlGroup: the same with % read as a character, and \# \$ \% \& \~ \_ \^ \{ \} unescaped.
    std::optional<QString> parseUrlGroup(bool optional);
    // A primitive argument that must exist.
    NodePtr parsePrimitive(QStringView func);
    // KaTeX's parseSizeGroup for a mandatory size: braced, or as many tokens as read like a size; the
    // number and unit go to `kern`.
    void parseSize(Node& kern, bool* blank = nullptr);
    // KaTeX's parseSizeGroup for an optional size, `[…]`: false when there is none.
    bool parseOptionalSize(Node& target);
    // Whether a macro expanded: its TeX is not the source, so error positions would not be KaTeX's.
    bool expandedMacros() const { return m_expansionCount > 0; }
    // For a macro built directly rather than expanded (\boxed): its errors are KaTeX's to word too.
    void noteMacro() { ++m_expansionCount; }
    // The \relax that KaTeX's spacing macros end in, read next.
    void pushRelax(const Token& after) { m_stack.push_back({QStringView(u"\\relax"), after.end, after.end}); }
    int leftRightDepth = 0;
    // Arrays being read, inside which \cr is KaTeX's \\\relax.
    int arrayDepth = 0;
    // The colour \color set in the current group (KaTeX's \current@color), for \right.
    QString currentColor;

    [[noreturn]] void fail(const QString& message, const Token& token) const;

    // A function named by the next token, or null.
    NodePtr parseFunction(QStringView breakOnTokenText, QStringView name);
    // Gives the token fetched next another name (\\global turns \\def into \\gdef).
    void renameNext(QStringView text) { m_next.text = text; }
    // KaTeX's gullet, for the commands that read tokens before expansion (\def, \let, \newcommand).
    Token popToken();
    Token futureToken();
    void pushToken(const Token& token) { m_stack.push_back(token); }
    // Spaces on the token stack, unexpanded.
    void skipSpaceTokens();
    // A balanced argument as tokens in reading order, ended by the `delimiters` if any.
    std::vector<Token> consumeDelimitedArg(const std::vector<QString>& delimiters, Token& start, Token& end);
    // The next token after expansion, taken.
    Token expandNextToken();
    // Every expandable token of `tokens` expanded (\edef).
    std::vector<Token> expandTokens(const std::vector<Token>& tokens);
    MacroNamespace& macros() { return m_macros; }
    // KaTeX's isDefined: a macro, function or symbol of that name.
    bool isDefined(QStringView name) const;
    // KaTeX's own macros (as TeX or as functions), the pre-pass's and the parser's.
    bool isBuiltinMacro(QStringView name) const;
    // KaTeX's isExpandable: a macro that expands, or a function.
    bool isExpandable(QStringView name) const;
    // Tokens that stay alive as long as the parser, for text a command makes up.
    QStringView keep(QString text);

private:
    // One level of nesting deeper; declines past the depth or the stack the parser may take.
    void enterLevel();
    NodePtr parseAtom(QStringView breakOnTokenText);
    // KaTeX's handleInfixNodes: an expression with \over in it becomes the fraction of its two sides.
    NodeList handleInfixNodes(NodeList body);
    NodePtr handleSupSubscript(QStringView name);
    NodePtr parseSymbol();
    std::vector<Token> consumeArg(QStringView closing, Token& start, Token& end);
    // The token amsmath's \\dots judges: the next one after one expansion, as KaTeX expands it.
    QStringView dotsLookahead();
    // KaTeX's scanArgument: the argument's tokens, then an EOF, pushed to be read next; false when optional
    // and absent.
    bool scanArgument(bool optional, Token* range = nullptr);
    // KaTeX's \\char: the code after it, decimal, octal ('), hexadecimal (") or a character's (`).
    qlonglong characterCode();
    // One more macro expansion; past KaTeX's maxExpand the formula is declined.
    void countExpansion();
    // Tokens an expansion produced; past the parser's bound the formula is declined.
    void noteExpandedTokens(std::size_t count);
    // KaTeX's braketHelper (\bra@ket, \bra@set): the bracket around its argument, | and \| its middle.
    void expandBraket(bool once);
    void expandBraketBar(const MacroDefinition::Braket& braket);
    // KaTeX's macros written as functions (\@ifnextchar, \newcommand…): true when `token` named one.
    bool expandFunctionMacro(const Token& token);
    // \\newcommand and its kin: the name, an optional [number of arguments], the replacement.
    void newCommand(bool existsOk, bool nonexistsOk);
    // The formula's own macro `definition` for `token`, with its arguments.
    void expandDefinition(const Token& token, const MacroDefinition& definition);
    // Parses the tokens an argument was read as, up to `end`, into a group in the current mode.
    NodePtr parseTokensAsGroup(const std::vector<Token>& tokens, const Token& end);
    // Replaces a macro by its expansion if `token` names one the native parser expands: KaTeX's \pmod and
    // \bmod, and the pre-pass's macros, which KaTeX is given.
    bool expandMacro(const Token& token);
    // mhchem's \ce and \pu macros: the argument as mhchem rebuilds it, turned into TeX that then replaces it.
    void expandChemistry(bool units);
    void pushExpansion(QStringView tex, const std::vector<std::vector<Token>>& arguments = {});
    // A size's text read as KaTeX reads it, with its "Invalid size"/"Invalid unit" errors over `range`.
    void readSize(const QString& text, const Token& range, Node& kern);

    TexLexer m_lexer;
    std::vector<Token> m_stack; // pushed-back tokens, the next one last
    Token m_next;
    bool m_hasNext = false;
    Mode m_mode = Mode::Math;
    int m_depth = 0;
    std::uintptr_t m_stackBase = 0;
    int m_expansionCount = 0;
    std::size_t m_expandedTokens = 0;
    // The TeX of expanded macros, which their tokens point into.
    std::deque<QString> m_expansions;
    MacroNamespace m_macros;
};

// The function table: a handler reads its own arguments.
using Handler = NodePtr (*)(TexParser& parser, const Token& token, QStringView breakOnTokenText);
struct FunctionSpec {
    Handler handler;
    bool allowedInText = false;
    bool allowedInArgument = false;
};
const FunctionSpec* findFunction(QStringView name);

// The infix fraction commands (\over, \choose…), and the fraction one makes of the expression it splits.
bool isInfix(QStringView name);
NodePtr infixFraction(const Node& infix, NodePtr numerator, NodePtr denominator, Mode mode);

// \begin{…}…\end{…} (TexEnvironments.cpp).
NodePtr beginEnvironment(TexParser& parser, const Token& token, QStringView breakOnTokenText);
// The body of {CD} (TexDiagram.cpp).
NodePtr commutativeDiagram(TexParser& parser);

// Whether KaTeX defines the name as a macro (which the parser may read as a function).
bool isKatexMacro(QStringView name);

// Whether KaTeX knows the control sequence at all (as a function, macro or symbol).
bool isKnownCommand(QStringView name);

} // namespace noravi::math::tex
