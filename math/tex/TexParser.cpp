#include "math/tex/TexParser.h"

#include "math/tex/ChemistryTex.h"
#include "math/tex/ParserMacros.h"
#include "math/tex/PrepassMacros.h"
#include "math/tex/TexDots.h"
#include "math/tex/UnicodeScripts.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_map>
#ifdef _MSC_VER
#include <intrin.h>
#endif

namespace noravi::math::tex {
namespace {

// Deeper nesting is declined with its own message. Levels are bounded by the stack they take too: a level
// of \begin{matrix} takes several times a brace's, a sanitizer build several times a release build's, and
// MinGW's frames are larger than GCC's on Linux. The budget leaves most of a thread's stack (8 MiB on Linux;
// the Windows programs are linked with the same reserve) to the MathML builder and the caller.
constexpr int maxDepth = 1000;
#if defined(__SANITIZE_ADDRESS__)
#define NORAVI_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORAVI_ADDRESS_SANITIZER
#endif
#endif
#if defined(NORAVI_ADDRESS_SANITIZER) || defined(_WIN32)
constexpr std::uintptr_t stackBudget = 5u << 20;
#else
constexpr std::uintptr_t stackBudget = 640u << 10;
#endif

// The frame's address rather than a local's: clang rejects returning a local's address even as an integer,
// and under the address sanitizer a local may live on a heap-allocated fake stack.
std::uintptr_t stackPosition() {
#ifdef _MSC_VER
    return reinterpret_cast<std::uintptr_t>(_AddressOfReturnAddress());
#else
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#endif
}

// KaTeX stops after 1000 macro expansions, as the converter set its maxExpand.
constexpr int maxExpansions = 1000;

QString tooManyExpansions() {
    return QStringLiteral("Too many expansions: infinite loop or need to increase maxExpand setting");
}

// KaTeX's macros for modular arithmetic, with \pod expanded into \pmod. `#1` is the argument.
const TexMacro ownMacros[] = {
    {u"\\pmod",
     u"\\allowbreak\\mathchoice{\\mkern18mu}{\\mkern8mu}{\\mkern8mu}{\\mkern8mu}({\\rm mod}\\mkern6mu#1)"},
    {u"\\bmod", u"\\mathchoice{\\mskip1mu}{\\mskip1mu}{\\mskip5mu}{\\mskip5mu}\\mathbin{\\rm "
                u"mod}\\mathchoice{\\mskip1mu}{\\mskip1mu}{\\mskip5mu}{\\mskip5mu}"},
    {u"\\enspace", u"\\kern.5em "},
    {u"\\enskip", u"\\hskip.5em\\relax"},
    {u"\\thinspace", u"\\,"},
    {u"\\medspace", u"\\:"},
    {u"\\thickspace", u"\\;"},
    {u"\\negthinspace", u"\\!"},
    {u"\\llap", u"\\mathllap{\\textrm{#1}}"},
    {u"\\rlap", u"\\mathrlap{\\textrm{#1}}"},
    {u"\\clap", u"\\mathclap{\\textrm{#1}}"},
    // mhchem's, for its dashed bonds.
    {u"\\tripledash",
     u"{\\vphantom{-}\\raisebox{2.56mu}{$\\mkern2mu\\tiny\\text{-}\\mkern1mu\\text{-}\\mkern1mu\\text{-}"
     u"\\mkern2mu$}}"},
};

// KaTeX's macros whose expansion is TeX, sorted by name.
const TexMacro katexMacros[] = {
#include "math/tex/KatexMacros.inc"
};

const TexMacro* katexMacro(QStringView name) {
    const auto found = std::lower_bound(
        std::begin(katexMacros), std::end(katexMacros), name, [](const TexMacro& macro, QStringView key) {
            return std::u16string_view(macro.name) < std::u16string_view(key.utf16(), key.size());
        });
    return found != std::end(katexMacros) && QStringView(found->name) == name ? &*found : nullptr;
}

// As KaTeX counts a macro's arguments: #1, #2… present in the expansion, ## (a literal #) aside.
int argumentCount(QStringView expansion) {
    if (!expansion.contains(u'#'))
        return 0;
    QString placeholders = expansion.toString();
    placeholders.remove(QStringLiteral("##"));
    int count = 0;
    while (placeholders.contains(QStringLiteral("#%1").arg(count + 1)))
        ++count;
    return count;
}

// The pre-pass's macros and the parser's own, looked up once: every control sequence asks.
const TexMacro* ownOrPrepassMacro(QStringView name) {
    static const auto table = [] {
        std::unordered_map<std::u16string_view, const TexMacro*> byName;
        // The pre-pass's first: they take precedence, as KaTeX's user macros over its own.
        for (std::span<const TexMacro> macros : {prepassMacros(), std::span<const TexMacro>(ownMacros)})
            for (const TexMacro& macro : macros)
                byName.emplace(std::u16string_view(macro.name), &macro);
        return byName;
    }();
    const auto found = table.find(std::u16string_view(name.utf16(), static_cast<std::size_t>(name.size())));
    return found == table.end() ? nullptr : found->second;
}

// Must stay sorted by UTF-16 code unit and free of gaps in that order, because isKnownCommand
// searches it by halves.
const char16_t* const knownCommands[] = {
#include "math/tex/KnownCommands.inc"
};

struct ComposedLetter {
    char16_t letter;
    const char16_t* decomposition;
};
const ComposedLetter composedLetters[] = {
#include "math/tex/ComposedLetters.inc"
};

// What KaTeX splits a precomposed letter into: the base letter and its combining accents.
const char16_t* decomposition(char16_t c) {
    const auto found =
        std::lower_bound(std::begin(composedLetters), std::end(composedLetters), c,
                         [](const ComposedLetter& entry, char16_t key) { return entry.letter < key; });
    return found != std::end(composedLetters) && found->letter == c ? found->decomposition : nullptr;
}

// KaTeX's unicodeAccents: the command a combining mark stands for in text and in math (none: the text one).
struct UnicodeAccent {
    char16_t mark;
    const char16_t* text;
    const char16_t* math;
};
constexpr UnicodeAccent unicodeAccents[] = {
    {0x0301, u"\\'", u"\\acute"},    {0x0300, u"\\`", u"\\grave"}, {0x0308, u"\\\"", u"\\ddot"},
    {0x0303, u"\\~", u"\\tilde"},    {0x0304, u"\\=", u"\\bar"},   {0x0306, u"\\u", u"\\breve"},
    {0x030c, u"\\v", u"\\check"},    {0x0302, u"\\^", u"\\hat"},   {0x0307, u"\\.", u"\\dot"},
    {0x030a, u"\\r", u"\\mathring"}, {0x030b, u"\\H", nullptr},    {0x0327, u"\\c", nullptr},
};

bool isCombiningMark(QChar c) {
    return c.unicode() >= 0x0300 && c.unicode() <= 0x036f;
}

bool isEndOfExpression(QStringView text) {
    static constexpr QStringView ends[] = {u"}", u"\\endgroup", u"\\end", u"\\right", u"&"};
    return std::find(std::begin(ends), std::end(ends), text) != std::end(ends);
}

// KaTeX's accents of text, which take one primitive argument in either mode.
bool isTextAccent(QStringView text) {
    // Constant, so that the names' lengths are not counted on every call.
    static constexpr QStringView names[] = {u"\\'",  u"\\`", u"\\^", u"\\~", u"\\=", u"\\u",          u"\\.",
                                            u"\\\"", u"\\c", u"\\r", u"\\H", u"\\v", u"\\textcircled"};
    for (QStringView name : names) {
        if (text == name)
            return true;
    }
    return false;
}

// KaTeX's formLigatures: -- and --- become dashes, `` and '' quotes. Like KaTeX it reads the text of any
// node beside them.
void formLigatures(NodeList& body) {
    const auto ligature = [&body](size_t at, size_t count, QString text) {
        auto node = makeNode(NodeKind::TextOrd, Mode::Text);
        node->text = std::move(text);
        node->start = body[at]->start;
        node->end = body[at + count - 1]->end;
        body.erase(body.begin() + static_cast<std::ptrdiff_t>(at),
                   body.begin() + static_cast<std::ptrdiff_t>(at + count));
        body.insert(body.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
    };
    for (size_t i = 0; i + 1 < body.size(); ++i) {
        const QString v = body[i]->text;
        if (v == u"-" && body[i + 1]->text == u"-") {
            if (i + 2 < body.size() && body[i + 2]->text == u"-")
                ligature(i, 3, QStringLiteral("---"));
            else
                ligature(i, 2, QStringLiteral("--"));
        }
        if ((v == u"'" || v == u"`") && body[i + 1]->text == v)
            ligature(i, 2, v + v);
    }
}

} // namespace

const TexMacro* findKatexMacro(QStringView name) {
    return katexMacro(name);
}

bool isKatexMacro(QStringView name) {
    return katexMacro(name) != nullptr;
}

std::span<const TexMacro> parserMacros() {
    return ownMacros;
}

bool isTextAccentCommand(QStringView name) {
    return isTextAccent(name);
}

void TexParser::countExpansion() {
    if (++m_expansionCount > maxExpansions)
        throw Decline{tooManyExpansions()};
}

// KaTeX bounds the number of expansions only. A formula's own macro may be thousands of tokens long and
// expand hundreds of times (gigabytes from a formula of three thousand characters), so what expansions
// produce is bounded too, at twice the longest formula the converter takes.
constexpr std::size_t maxExpandedTokens = 100'000;

void TexParser::noteExpandedTokens(std::size_t count) {
    m_expandedTokens += count;
    if (m_expandedTokens > maxExpandedTokens)
        throw Decline{tooManyExpansions()};
}

// Compares whole names, backslash included, by code unit, the same order the table is sorted in.
bool isKnownCommand(QStringView name) {
    const auto less = [](const char16_t* a, const char16_t* b) {
        return std::u16string_view(a) < std::u16string_view(b);
    };
    // A QStringView need not end in a null, but the comparison measures its strings by looking for
    // one, so the name is copied first.
    const std::u16string key(name.utf16(), name.utf16() + name.size());
    return std::binary_search(std::begin(knownCommands), std::end(knownCommands), key.c_str(), less);
}

TexParser::TexParser(QStringView input) : m_lexer(input), m_stackBase(stackPosition()) {
}

void TexParser::fail(const QString& message, const Token& token) const {
    const ParseError error = parseError(message, m_lexer.input(), token);
    // KaTeX expands what it defines as a macro before reading it: an error there points into the expansion.
    if (findFunction(token.text) && katexMacro(token.text))
        throw Decline{error.message};
    throw error;
}

// Pushed-back tokens come before fresh input. This knows nothing of m_next: with a lookahead
// pending, it returns the token after that one.
Token TexParser::popToken() {
    if (!m_stack.empty()) {
        const Token token = m_stack.back();
        m_stack.pop_back();
        return token;
    }
    return m_lexer.lex();
}

// Peeks without expanding macros. The token stays on the stack, so after this call callers can
// drop it with m_stack.pop_back() and need no check for an empty stack.
Token TexParser::futureToken() {
    if (m_stack.empty())
        m_stack.push_back(m_lexer.lex());
    return m_stack.back();
}

const Token& TexParser::fetch() {
    if (!m_hasNext) {
        m_next = popToken();
        while (expandMacro(m_next))
            m_next = popToken();
        if (m_next.treatAsRelax)
            m_next.text = u"\\relax";
        m_hasNext = true;
    }
    return m_next;
}

bool TexParser::expandMacro(const Token& token) {
    if (token.noexpand)
        return false;
    if (!m_macros.empty()) {
        if (const MacroDefinition* definition = m_macros.get(token.text)) {
            // Copied: the expansion may redefine the macro.
            expandDefinition(token, MacroDefinition(*definition));
            return true;
        }
    }
    if (!token.text.startsWith(u'\\')) {
        // KaTeX's macros named by one character (©, ≠…).
        const TexMacro* macro =
            token.text.size() == 1 && token.text[0].unicode() >= 0x80 && !findFunction(token.text)
                ? katexMacro(token.text)
                : nullptr;
        if (!macro)
            return false;
        if (++m_expansionCount > maxExpansions)
            throw Decline{tooManyExpansions()};
        pushExpansion(macro->expansion);
        return true;
    }
    if (expandFunctionMacro(token))
        return true;
    if (token.text == u"\\ce" || token.text == u"\\pu") {
        expandChemistry(token.text == u"\\pu");
        return true;
    }
    if (token.text == u"\\cr" && arrayDepth > 0) {
        if (++m_expansionCount > maxExpansions)
            throw Decline{tooManyExpansions()};
        pushExpansion(u"\\\\\\relax");
        return true;
    }
    if (isDotsMacro(token.text)) {
        if (++m_expansionCount > maxExpansions)
            throw Decline{tooManyExpansions()};
        // \dots judges the next token after expanding it once; the others the next token as it is.
        const QStringView next = token.text == u"\\dots" ? dotsLookahead() : futureToken().text;
        pushExpansion(dotsExpansion(token.text, next));
        return true;
    }
    // The pre-pass's macros are KaTeX's user macros, which take precedence over its own; the parser's own
    // definitions and functions over the rest of KaTeX's.
    const TexMacro* macro = ownOrPrepassMacro(token.text);
    if (!macro && !findFunction(token.text))
        macro = katexMacro(token.text);
    if (!macro)
        return false;
    if (++m_expansionCount > maxExpansions)
        throw Decline{tooManyExpansions()};
    const QStringView expansion(macro->expansion);
    std::vector<std::vector<Token>> arguments;
    for (int i = 0, count = argumentCount(expansion); i < count; ++i) {
        Token start, end;
        arguments.push_back(consumeArg({}, start, end));
    }
    pushExpansion(expansion, arguments);
    return true;
}

void TexParser::pushExpansion(QStringView tex, const std::vector<std::vector<Token>>& arguments) {
    TexLexer lexer(tex);
    std::vector<Token> expansion;
    for (Token token = lexer.lex(); token.text != u"EOF"; token = lexer.lex()) {
        if (token.text == u"#" && !arguments.empty()) {
            // KaTeX substitutes only in macros with arguments: ## is then one #.
            const Token next = lexer.lex();
            const int index = next.text.toInt();
            if (next.text == u"#")
                expansion.push_back(next);
            else if (index >= 1 && index <= static_cast<int>(arguments.size()))
                expansion.insert(expansion.end(), arguments[index - 1].begin(), arguments[index - 1].end());
            else
                throw Decline{};
        } else {
            expansion.push_back(token);
        }
    }
    noteExpandedTokens(expansion.size());
    m_stack.insert(m_stack.end(), expansion.rbegin(), expansion.rend());
}

QStringView TexParser::peekUnexpanded() {
    return m_hasNext ? m_next.text : futureToken().text;
}

void TexParser::expandChemistry(bool units) {
    if (++m_expansionCount > maxExpansions)
        throw Decline{};
    Token start, end;
    const std::vector<Token> tokens = consumeArg({}, start, end);
    // mhchem rebuilds its argument from the tokens: one space wherever the lexer skipped something.
    QString source;
    qsizetype expected = tokens.empty() ? 0 : tokens.front().start;
    for (const Token& token : tokens) {
        if (token.start > expected)
            source += u' ';
        source += token.text;
        expected = token.start + token.text.size();
    }
    std::variant<QString, ChemistryFailure> tex = units ? unitsToTex(source) : chemistryToTex(source);
    if (const ChemistryFailure* failure = std::get_if<ChemistryFailure>(&tex))
        throw Decline{failure->message, true};
    m_expansions.push_back(std::move(std::get<QString>(tex)));
    pushExpansion(m_expansions.back(), {});
}

void TexParser::consumeSpaces() {
    while (fetch().text == u" ")
        consume();
}

// With consumeIt false the token is checked but stays as the lookahead for the caller.
void TexParser::expect(QStringView text, bool consumeIt) {
    const Token& token = fetch();
    if (token.text != text)
        fail(QStringLiteral("Expected '%1', got '%2'").arg(text, token.text), token);
    if (consumeIt)
        consume();
}

NodeList TexParser::parse() {
    NodeList body = parseExpression(false);
    expect(u"EOF");
    if (!m_macros.get(u"\\df@tag"))
        return body;
    // \tag: the formula and its tag, which \df@tag holds (KaTeX's subparse of it).
    auto tag = makeNode(NodeKind::Tag, Mode::Text);
    tag->body = std::move(body);
    m_stack.push_back({QStringView(u"}"), m_lexer.input().size(), m_lexer.input().size()});
    m_stack.push_back({QStringView(u"\\df@tag"), m_lexer.input().size(), m_lexer.input().size()});
    tag->tag = parseExpression(false);
    expect(u"}");
    NodeList tagged;
    tagged.push_back(std::move(tag));
    return tagged;
}

NodeList TexParser::parseExpression(bool breakOnInfix, QStringView breakOnTokenText) {
    NodeList body;
    for (;;) {
        if (m_mode == Mode::Math)
            consumeSpaces();
        const Token& lex = fetch();
        if (isEndOfExpression(lex.text))
            break;
        if (!breakOnTokenText.isEmpty() && lex.text == breakOnTokenText)
            break;
        if (breakOnInfix && isInfix(lex.text))
            break;
        NodePtr atom = parseAtom(breakOnTokenText);
        if (!atom)
            break;
        if (atom->kind != NodeKind::Internal)
            body.push_back(std::move(atom));
    }
    if (m_mode == Mode::Text)
        formLigatures(body);
    return handleInfixNodes(std::move(body));
}

NodeList TexParser::handleInfixNodes(NodeList body) {
    size_t overIndex = body.size();
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i]->kind != NodeKind::Infix)
            continue;
        if (overIndex != body.size())
            fail(QStringLiteral("only one infix operator per group"), {{}, body[i]->start, body[i]->end});
        overIndex = i;
    }
    if (overIndex == body.size())
        return body;
    // Each side is a group, or the one group it consists of.
    const auto side = [this](NodeList nodes) {
        if (nodes.size() == 1 && nodes.front()->kind == NodeKind::OrdGroup)
            return std::move(nodes.front());
        auto group = makeNode(NodeKind::OrdGroup, m_mode);
        group->body = std::move(nodes);
        return group;
    };
    NodeList numerator, denominator;
    for (size_t i = 0; i < overIndex; ++i)
        numerator.push_back(std::move(body[i]));
    for (size_t i = overIndex + 1; i < body.size(); ++i)
        denominator.push_back(std::move(body[i]));
    NodeList result;
    result.push_back(
        infixFraction(*body[overIndex], side(std::move(numerator)), side(std::move(denominator)), m_mode));
    return result;
}

NodePtr TexParser::parseAtom(QStringView breakOnTokenText) {
    NodePtr base = parseGroup(u"atom", breakOnTokenText);
    if (m_mode == Mode::Text)
        return base;
    NodePtr sup, sub;
    for (;;) {
        consumeSpaces();
        const Token lex = fetch();
        if (lex.text == u"\\limits" || lex.text == u"\\nolimits") {
            const bool limits = lex.text == u"\\limits";
            if (base && base->kind == NodeKind::Op) {
                base->limits = limits;
                base->alwaysHandleSupSub = true;
            } else if (base && base->kind == NodeKind::OperatorName) {
                if (base->alwaysHandleSupSub)
                    base->limits = limits;
            } else {
                fail(QStringLiteral("Limit controls must follow a math operator"), lex);
            }
            consume();
        } else if (lex.text == u"^") {
            if (sup)
                fail(QStringLiteral("Double superscript"), lex);
            sup = handleSupSubscript(u"superscript");
        } else if (lex.text == u"_") {
            if (sub)
                fail(QStringLiteral("Double subscript"), lex);
            sub = handleSupSubscript(u"subscript");
        } else if (lex.text == u"'") {
            if (sup)
                fail(QStringLiteral("Double superscript"), lex);
            auto primes = makeNode(NodeKind::OrdGroup, m_mode);
            const auto prime = [this] {
                auto node = makeNode(NodeKind::TextOrd, m_mode);
                node->text = QStringLiteral("\\prime");
                return node;
            };
            primes->body.push_back(prime());
            consume();
            while (fetch().text == u"'") {
                primes->body.push_back(prime());
                consume();
            }
            if (fetch().text == u"^")
                primes->body.push_back(handleSupSubscript(u"superscript"));
            sup = std::move(primes);
        } else if (const UnicodeScript* script =
                       lex.text.size() == 1 ? findUnicodeScript(lex.text[0]) : nullptr) {
            // A run of them is one script, parsed on its own; it replaces a script already there.
            const bool isSub = script->subscript;
            QString text(QChar(script->meaning));
            consume();
            for (;;) {
                const QStringView next = fetch().text;
                const UnicodeScript* more = next.size() == 1 ? findUnicodeScript(next[0]) : nullptr;
                if (!more || more->subscript != isSub)
                    break;
                consume();
                text += QChar(more->meaning);
            }
            TexParser inner(text);
            auto group = makeNode(NodeKind::OrdGroup, Mode::Math);
            group->body = inner.parse();
            (isSub ? sub : sup) = std::move(group);
        } else {
            break;
        }
    }
    if (!sup && !sub)
        return base;
    // A script after \relax (as ends \, and \quad: "37\,^\circ") has an empty base, as in TeX. KaTeX fails
    // to build it ("Got group of unknown type: 'internal'").
    if (base && base->kind == NodeKind::Internal)
        base.reset();
    auto node = makeNode(NodeKind::SupSub, m_mode);
    node->base = std::move(base);
    node->sup = std::move(sup);
    node->sub = std::move(sub);
    return node;
}

// Takes a single group, so `x^12` raises the 1 and leaves the 2 as the next atom. The `^` or `_`
// is copied first because the error has to point at it after the lookahead has moved on.
NodePtr TexParser::handleSupSubscript(QStringView name) {
    const Token symbolToken = fetch();
    consume();
    consumeSpaces();
    NodePtr group = parseGroup(name);
    if (!group)
        fail(QStringLiteral("Expected group after '%1'").arg(symbolToken.text), symbolToken);
    return group;
}

void TexParser::enterLevel() {
    const std::uintptr_t here = stackPosition();
    const std::uintptr_t used = here < m_stackBase ? m_stackBase - here : here - m_stackBase;
    if (++m_depth > maxDepth || used > stackBudget)
        throw Decline{QStringLiteral("Formula nested too deeply")};
}

NodePtr TexParser::parseGroup(QStringView name, QStringView breakOnTokenText) {
    enterLevel();
    const Token first = fetch();
    NodePtr result;
    if (first.text == u"{" || first.text == u"\\begingroup") {
        consume();
        // \begingroup…\endgroup is a group like a braced one, and builds the same MathML.
        const QStringView groupEnd = first.text == u"{" ? QStringView(u"}") : QStringView(u"\\endgroup");
        const QString outerColor = currentColor;
        m_macros.beginGroup();
        NodeList expression = parseExpression(false, groupEnd);
        expect(groupEnd);
        m_macros.endGroup();
        currentColor = outerColor;
        result = makeNode(NodeKind::OrdGroup, m_mode);
        result->body = std::move(expression);
    } else {
        result = parseFunction(breakOnTokenText, name);
        if (!result)
            result = parseSymbol();
        if (!result && first.text.startsWith(u'\\') && first.text != u"\\limits" &&
            first.text != u"\\nolimits") {
            // \cr and the @ names are macros KaTeX defines as it goes (arrays, tags, colours).
            const ParseError undefined = parseError(
                QStringLiteral("Undefined control sequence: %1").arg(first.text), m_lexer.input(), first);
            if (!isKnownCommand(first.text) && first.text != u"\\cr" && !first.text.contains(u'@'))
                throw undefined;
            // Known to KaTeX but not built here: to the student it is as good as undefined.
            throw Decline{undefined.message};
        }
    }
    --m_depth;
    return result;
}

NodePtr TexParser::parseFunction(QStringView breakOnTokenText, QStringView name) {
    const Token token = fetch();
    // KaTeX's switches into math are refused inside math. A reveal shows the first "$" of a display
    // formula's closing "$$" for a step: KaTeX must not be loaded for that.
    if (m_mode == Mode::Math &&
        (token.text == u"$" || token.text == u"\\(" || token.text == u"\\)" || token.text == u"\\]")) {
        if (!name.isEmpty() && name != u"atom")
            throw Decline{};
        fail(QStringLiteral("Can't use function '%1' in math mode").arg(token.text), token);
    }
    // A text accent takes one primitive argument in either mode and is a text accent even in math. One
    // without its argument is refused here too: a reveal shows the "\r" of "\right" or the "\c" of "\cdot"
    // for a step.
    if (isTextAccent(token.text)) {
        if (!name.isEmpty() && name != u"atom")
            throw Decline{};
        consume();
        auto accent = makeNode(NodeKind::Accent, Mode::Text);
        accent->text = token.text.toString();
        accent->base = parsePrimitive(token.text);
        return accent;
    }
    const FunctionSpec* spec = findFunction(token.text);
    if (!spec)
        return nullptr;
    consume();
    // KaTeX refuses these with its own message; it gives it.
    if (!name.isEmpty() && name != u"atom" && !spec->allowedInArgument)
        throw Decline{};
    if (m_mode == Mode::Text && !spec->allowedInText) {
        const ParseError error = parseError(
            QStringLiteral("Can't use function '%1' in text mode").arg(token.text), input(), token);
        // What the parser reads as a function may be a macro to KaTeX, which refuses a command of its
        // expansion.
        if (katexMacro(token.text))
            throw Decline{error.message};
        throw error;
    }
    return spec->handler(*this, token, breakOnTokenText);
}

// KaTeX's parseSymbol: a precomposed letter is split into its letter and combining accents, the accents
// are stripped and laid back over the symbol as accent nodes, and a character outside the tables is text.
NodePtr TexParser::parseSymbol() {
    const Token nucleus = fetch();
    const QStringView raw = nucleus.text;
    if (raw == u"EOF" || raw == u"^" || raw == u"_" || raw == u"}" || raw == u"&")
        return nullptr;
    if (raw.size() > 5 && raw[1] == u'v' && raw.startsWith(u"\\verb") && !raw[5].isLetter()) {
        consume();
        auto verb = makeNode(NodeKind::Verb, Mode::Text);
        QStringView body = raw.mid(5);
        verb->star = body.startsWith(u'*');
        if (verb->star)
            body = body.mid(1);
        verb->text = body.mid(1, body.size() - 2).toString();
        return verb;
    }
    QString text = raw.toString();
    if (const char16_t* parts = decomposition(text[0].unicode()); parts && !findSymbol(m_mode, text.left(1)))
        text = QString::fromUtf16(parts) + text.mid(1);
    qsizetype marksAt = text.size();
    while (marksAt > 0 && isCombiningMark(text[marksAt - 1]))
        --marksAt;
    const QString marks = text.mid(marksAt);
    text.truncate(marksAt);
    if (!marks.isEmpty()) {
        if (text == u"i")
            text = QStringLiteral("\u0131");
        else if (text == u"j")
            text = QStringLiteral("\u0237");
    }
    NodePtr node;
    if (const Symbol* symbol = text.isEmpty() ? nullptr : findSymbol(m_mode, text)) {
        switch (symbol->group) {
        case SymbolGroup::mathord:
            node = makeNode(NodeKind::MathOrd, m_mode);
            break;
        case SymbolGroup::textord:
            node = makeNode(NodeKind::TextOrd, m_mode);
            break;
        case SymbolGroup::spacing:
            node = makeNode(NodeKind::Spacing, m_mode);
            break;
        case SymbolGroup::accentToken:
        case SymbolGroup::opToken:
            throw Decline{};
        default:
            node = makeNode(NodeKind::Atom, m_mode);
            node->family = symbol->group;
            break;
        }
    } else if (!text.isEmpty() && text[0].unicode() >= 0x80) {
        // Characters outside the BMP are split or rewritten by KaTeX; the names it reads as commands (∑)
        // are its functions.
        if ((text[0].isSurrogate() && !QStringView(text).left(2).isValidUtf16()) ||
            findSymbol(m_mode, text, true) || isKnownCommand(text))
            throw Decline{};
        // KaTeX renders any other character as text, as LaTeX needs \text for it.
        node = makeNode(NodeKind::TextOrd, Mode::Text);
    } else {
        // "$" and the other characters KaTeX reads as functions.
        if (text.size() == 1 && isKnownCommand(text))
            throw Decline{};
        return nullptr;
    }
    node->text = std::move(text);
    node->start = nucleus.start;
    node->end = nucleus.end;
    consume();
    for (const QChar mark : marks) {
        const auto* accent =
            std::find_if(std::begin(unicodeAccents), std::end(unicodeAccents),
                         [mark](const UnicodeAccent& a) { return a.mark == mark.unicode(); });
        if (accent == std::end(unicodeAccents))
            fail(QStringLiteral("Unknown accent ' %1'").arg(mark), nucleus);
        auto over = makeNode(NodeKind::Accent, m_mode);
        over->text = QString::fromUtf16(m_mode == Mode::Math && accent->math ? accent->math : accent->text);
        over->base = std::move(node);
        node = std::move(over);
    }
    return node;
}

std::vector<Token> TexParser::consumeArg(QStringView closing, Token& start, Token& end) {
    if (closing.isEmpty())
        return consumeDelimitedArg({}, start, end);
    return consumeDelimitedArg({closing.toString()}, start, end);
}

void TexParser::skipSpaceTokens() {
    while (futureToken().text == u" ")
        m_stack.pop_back();
}

std::vector<Token> TexParser::consumeDelimitedArg(const std::vector<QString>& delimiters, Token& start,
                                                  Token& end) {
    std::vector<Token> tokens;
    const bool delimited = !delimiters.empty();
    if (!delimited)
        skipSpaceTokens();
    start = futureToken();
    int depth = 0;
    size_t match = 0;
    Token token;
    do {
        token = popToken();
        tokens.push_back(token);
        if (token.text == u"{") {
            ++depth;
        } else if (token.text == u"}") {
            if (--depth == -1)
                fail(QStringLiteral("Extra }"), token);
        } else if (token.text == u"EOF") {
            fail(QStringLiteral("Unexpected end of input in a macro argument, expected '%1'")
                     .arg(delimited ? delimiters[match] : QStringLiteral("}")),
                 token);
        }
        if (delimited) {
            const QString& next = delimiters[match];
            if ((depth == 0 || (depth == 1 && next == u"{")) && token.text == next) {
                if (++match == delimiters.size()) {
                    tokens.erase(tokens.end() - static_cast<std::ptrdiff_t>(match), tokens.end());
                    break;
                }
            } else {
                match = 0;
            }
        }
    } while (depth != 0 || delimited);
    if (start.text == u"{" && !tokens.empty() && tokens.back().text == u"}") {
        tokens.pop_back();
        tokens.erase(tokens.begin());
    }
    end = token;
    return tokens;
}

NodePtr TexParser::parseArgument(bool textMode, Token* range) {
    if (m_hasNext) {
        m_stack.push_back(m_next);
        m_hasNext = false;
    }
    Token start, end;
    const std::vector<Token> tokens = consumeArg({}, start, end);
    if (range)
        *range = Token{{}, start.start, end.end};
    const Mode outer = m_mode;
    if (textMode)
        m_mode = Mode::Text;
    NodePtr group = parseTokensAsGroup(tokens, end);
    m_mode = outer;
    return group;
}

NodePtr TexParser::parseTokensAsGroup(const std::vector<Token>& tokens, const Token& end) {
    m_stack.push_back({QStringView(u"EOF"), end.start, end.end});
    m_stack.insert(m_stack.end(), tokens.rbegin(), tokens.rend());
    const QString outerColor = currentColor;
    enterLevel();
    m_macros.beginGroup();
    NodeList expression = parseExpression(false, u"EOF");
    expect(u"EOF");
    m_macros.endGroup();
    --m_depth;
    currentColor = outerColor;
    auto group = makeNode(NodeKind::OrdGroup, m_mode);
    group->body = std::move(expression);
    return group;
}

// Spaces before the bracket are dropped even when no bracket follows. The token after them is
// compared unexpanded and stays on the stack if it is not `[`.
NodePtr TexParser::parseOptionalArgument() {
    if (m_hasNext) {
        m_stack.push_back(m_next);
        m_hasNext = false;
    }
    while (futureToken().text == u" ")
        m_stack.pop_back();
    if (futureToken().text != u"[")
        return nullptr;
    m_stack.pop_back();
    Token start, end;
    const std::vector<Token> tokens = consumeArg(u"]", start, end);
    return parseTokensAsGroup(tokens, end);
}

void TexParser::parseSize(Node& kern, bool* blank) {
    consumeSpaces();
    QString text;
    Token first, last;
    if (peekUnexpanded() != u"{") {
        // The longest run of tokens that still reads like the start of a size.
        static const QRegularExpression partial(
            QStringLiteral(R"(^[-+]? *(?:$|\d+|\d+\.\d*|\.\d*) *[a-z]{0,2} *$)"));
        first = last = fetch();
        for (;;) {
            const Token& next = fetch();
            if (next.text == u"EOF" || !partial.match(text + next.text.toString()).hasMatch())
                break;
            last = next;
            text += next.text;
            consume();
        }
        if (text.isEmpty())
            fail(QStringLiteral("Invalid size: '%1'").arg(first.text), first);
    } else {
        if (m_hasNext) {
            m_stack.push_back(m_next);
            m_hasNext = false;
        }
        const std::vector<Token> tokens = consumeArg({}, first, last);
        for (const Token& token : tokens)
            text += token.text;
        // As \above{} wants: an empty size is none.
        if (text.isEmpty()) {
            text = QStringLiteral("0pt");
            if (blank)
                *blank = true;
        }
    }
    readSize(text, Token{{}, first.start, last.end}, kern);
}

bool TexParser::parseOptionalSize(Node& target) {
    if (m_hasNext) {
        m_stack.push_back(m_next);
        m_hasNext = false;
    }
    while (futureToken().text == u" ")
        m_stack.pop_back();
    if (futureToken().text != u"[")
        return false;
    // KaTeX's error covers the brackets too.
    const qsizetype opening = futureToken().start;
    m_stack.pop_back();
    Token start, end;
    const std::vector<Token> tokens = consumeArg(u"]", start, end);
    QString text;
    for (const Token& token : tokens)
        text += token.text;
    readSize(text, Token{{}, opening, end.end}, target);
    return true;
}

void TexParser::readSize(const QString& text, const Token& range, Node& kern) {
    static const QRegularExpression size(QStringLiteral(R"(([-+]?) *(\d+(?:\.\d*)?|\.\d+) *([a-z]{2}))"));
    const QRegularExpressionMatch match = size.match(text);
    if (!match.hasMatch())
        fail(QStringLiteral("Invalid size: '%1'").arg(text), range);
    static constexpr QStringView units[] = {u"pt", u"mm", u"cm", u"in", u"bp", u"pc", u"dd", u"cc",
                                            u"nd", u"nc", u"sp", u"px", u"ex", u"em", u"mu"};
    const QString unit = match.captured(3);
    if (std::find(std::begin(units), std::end(units), unit) == std::end(units))
        fail(QStringLiteral("Invalid unit: '%1'").arg(unit), range);
    kern.width = (match.captured(1) + match.captured(2)).toDouble();
    kern.unit = unit;
}

bool TexParser::scanArgument(bool optional, Token* range) {
    if (m_hasNext) {
        m_stack.push_back(m_next);
        m_hasNext = false;
    }
    Token start, end;
    std::vector<Token> tokens;
    if (optional) {
        skipSpaceTokens();
        if (futureToken().text != u"[")
            return false;
        m_stack.pop_back();
        tokens = consumeArg(u"]", start, end);
    } else {
        tokens = consumeArg({}, start, end);
    }
    if (range)
        *range = Token{{}, start.start, end.end};
    m_stack.push_back({QStringView(u"EOF"), end.start, end.end});
    m_stack.insert(m_stack.end(), tokens.rbegin(), tokens.rend());
    return true;
}

std::optional<QString> TexParser::parseStringGroup(bool optional, Token* range) {
    if (!scanArgument(optional, range))
        return std::nullopt;
    QString text;
    while (fetch().text != u"EOF") {
        text += m_next.text;
        consume();
    }
    consume();
    return text;
}

std::optional<QString> TexParser::parseUrlGroup(bool optional) {
    m_lexer.setPercentIsComment(false);
    std::optional<QString> text;
    try {
        text = parseStringGroup(optional);
    } catch (...) {
        m_lexer.setPercentIsComment(true);
        throw;
    }
    m_lexer.setPercentIsComment(true);
    if (text) {
        static const QRegularExpression escaped(QStringLiteral(R"(\\([#$%&~_^{}]))"));
        text->replace(escaped, QStringLiteral("\\1"));
    }
    return text;
}

// The name passed on is neither empty nor "atom", so functions not allowed in arguments decline
// here.
NodePtr TexParser::parsePrimitive(QStringView func) {
    const QString name = QStringLiteral("argument to '%1'").arg(func);
    NodePtr group = parseGroup(name);
    if (!group)
        fail(QStringLiteral("Expected group as %1").arg(name), fetch());
    return group;
}

} // namespace noravi::math::tex
