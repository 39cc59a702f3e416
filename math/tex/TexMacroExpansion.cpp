// KaTeX's MacroExpander beyond plain macros: the formula's own definitions, KaTeX's macros written as
// functions (\@ifnextchar, \newcommand, \char, \tag@literal, braket.sty's helpers), \noexpand and
// \expandafter, and what KaTeX counts as defined and as expandable.
#include "math/tex/ParserMacros.h"
#include "math/tex/PrepassMacros.h"
#include "math/tex/TexDots.h"
#include "math/tex/TexParser.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace noravi::math::tex {

// Finds the text by which \dots chooses its form. The next token is expanded one step, and the
// first token of the result is looked at but left on the stack. A token that does not expand is
// put back and judged as it stands.
QStringView TexParser::dotsLookahead() {
    Token next = popToken();
    if (expandMacro(next))
        return futureToken().text;
    m_stack.push_back(next);
    // A KaTeX macro the parser reads as a function: KaTeX would see the start of its expansion.
    if (const TexMacro* macro = next.noexpand ? nullptr : findKatexMacro(next.text)) {
        // Only the first token of the macro's text is read here; nothing is pushed, so the parser
        // still meets the macro name itself.
        TexLexer lexer(macro->expansion);
        const Token first = lexer.lex();
        // The expansion would begin with an argument, which has not been read at this point.
        if (first.text == u"#")
            throw Decline{};
        return first.text;
    }
    return next.text;
}

Token TexParser::expandNextToken() {
    // Copied before consume, since fetch returns a reference to the parser's single lookahead
    // token.
    const Token token = fetch();
    consume();
    return token;
}

// Expands a list of tokens completely, without parsing it. The list is laid on top of the shared
// stack, and expansions land there too, so the loop works until the stack is back at its former
// height. What no longer expands is collected in reading order.
std::vector<Token> TexParser::expandTokens(const std::vector<Token>& tokens) {
    std::vector<Token> output;
    const size_t base = m_stack.size();
    // The stack is read from its back, so tokens go on in reverse: for a, b, c the a ends up on
    // top.
    m_stack.insert(m_stack.end(), tokens.rbegin(), tokens.rend());
    while (m_stack.size() > base) {
        Token token = m_stack.back();
        m_stack.pop_back();
        const MacroDefinition* definition = m_macros.empty() ? nullptr : m_macros.get(token.text);
        if (definition && definition->unexpandable) {
            output.push_back(token);
            continue;
        }
        if (expandMacro(token))
            continue;
        // A token marked by \noexpand skips this test.
        if (token.text.startsWith(u'\\') && !token.noexpand && !isDefined(token.text))
            throw parseError(QStringLiteral("Undefined control sequence: %1").arg(token.text));
        // The marks hold for one expansion only; a later reading of the output may expand the
        // token again.
        token.noexpand = token.treatAsRelax = false;
        output.push_back(token);
    }
    return output;
}

// Replaces a use of a formula's own macro by its body. The caller has already popped the macro's
// name, so the stack or the lexer stands at the delimiters and arguments. These are consumed
// first, then the body is copied with its placeholders filled in and pushed for reading.
void TexParser::expandDefinition(const Token& token, const MacroDefinition& definition) {
    countExpansion();
    if (definition.braket) {
        expandBraketBar(*definition.braket);
        return;
    }
    if (!definition.delimiters.empty()) {
        // The first delimiter list is the text required between the macro's name and its first
        // argument; list i + 1 is the text that closes argument i.
        for (const QString& delimiter : definition.delimiters.front()) {
            const Token next = popToken();
            if (next.text != delimiter)
                fail(QStringLiteral("Use of the macro doesn't match its definition"), next);
        }
    }
    std::vector<std::vector<Token>> arguments;
    for (int i = 0; i < definition.numArgs; ++i) {
        Token start, end;
        const size_t at = static_cast<size_t>(i) + 1;
        // Without a list for this argument an empty one is passed, and consumeDelimitedArg then
        // takes a single token or a braced group.
        arguments.push_back(consumeDelimitedArg(at < definition.delimiters.size() ? definition.delimiters[at]
                                                                                  : std::vector<QString>{},
                                                start, end));
    }
    std::vector<Token> expansion;
    const std::vector<Token>& body = definition.tokens;
    for (size_t i = 0; i < body.size(); ++i) {
        // A body without parameters is copied unchanged, including any # in it.
        if (definition.numArgs == 0 || body[i].text != u"#") {
            expansion.push_back(body[i]);
            continue;
        }
        if (i + 1 == body.size())
            fail(QStringLiteral("Incomplete placeholder at end of macro body"), body[i]);
        // Moves past the # as well. With two arguments, the tokens # and 2 insert arguments[1],
        // while ## leaves one #.
        const Token& next = body[++i];
        // Characters below '0' give a negative index and longer texts give 0, so both miss the
        // range checks below.
        const int index = next.text.size() == 1 ? next.text[0].unicode() - u'0' : 0;
        if (next.text == u"#")
            expansion.push_back(next);
        else if (index >= 1 && index <= definition.numArgs)
            expansion.insert(expansion.end(), arguments[index - 1].begin(), arguments[index - 1].end());
        else if (index >= 1 && index <= 9)
            throw Decline{}; // KaTeX fails on a number past the arguments without a message of its own
        else
            fail(QStringLiteral("Not a valid argument number"), next);
    }
    (void)token;
    // Counted before the push, so a body that goes over the limit throws before the stack grows.
    noteExpandedTokens(expansion.size());
    m_stack.insert(m_stack.end(), expansion.rbegin(), expansion.rend());
}

// Expands a bar while expandBraket has it defined as a macro: pushes the tokens for a single or a
// double bar. With `once` set, the first bar also puts the old meanings back, so later bars in the
// same argument are read as they would be outside.
void TexParser::expandBraketBar(const MacroDefinition::Braket& braket) {
    // A null `old` means the name had no definition when expandBraket recorded it; nullopt passes
    // that on to the macro table.
    const auto restore = [this](const QString& name, const std::shared_ptr<const MacroDefinition>& old) {
        m_macros.set(name, old ? std::optional<MacroDefinition>(*old) : std::nullopt);
    };
    // Kept: restoring the bar's old meaning destroys the definition `braket` belongs to.
    const std::vector<Token> single = braket.single;
    const std::vector<Token> doubled = braket.doubled;
    bool isDouble = braket.isDouble;
    if (braket.once) {
        const bool hasDouble = !doubled.empty();
        // Both pointers are copied before the first restore, for the same reason as the token
        // lists.
        const std::shared_ptr<const MacroDefinition> oldBar = braket.oldBar;
        const std::shared_ptr<const MacroDefinition> oldDoubleBar = braket.oldDoubleBar;
        restore(QStringLiteral("|"), oldBar);
        // \| was redefined only if there were tokens for a double bar, so only then is there
        // something to restore.
        if (hasDouble)
            restore(QStringLiteral("\\|"), oldDoubleBar);
    }
    // Two bars in a row count as one double bar. The second is looked at unexpanded, since it
    // carries the macro meaning too.
    if (!isDouble && !doubled.empty() && futureToken().text == u"|") {
        popToken();
        isDouble = true;
    }
    const std::vector<Token>& tokens = isDouble ? doubled : single;
    noteExpandedTokens(tokens.size());
    m_stack.insert(m_stack.end(), tokens.rbegin(), tokens.rend());
}

// Reads four arguments (left part, single bar, double bar, right part) and then the content, and
// pushes them back fully expanded with the bars replaced. With arguments L, S, D and R, the
// content a|b becomes L a S b R and a||b becomes L a D b R. If `once` is set, a|b|c becomes L a S
// b|c R.
void TexParser::expandBraket(bool once) {
    std::vector<std::vector<Token>> parts;
    for (int i = 0; i < 4; ++i) {
        Token start, end;
        parts.push_back(consumeDelimitedArg({}, start, end));
    }
    // Takes a copy of the definition, because the entry in the table is about to be overridden.
    const auto current = [this](QStringView name) {
        const MacroDefinition* definition = m_macros.get(name);
        return definition ? std::make_shared<const MacroDefinition>(*definition) : nullptr;
    };
    auto braket = std::make_shared<MacroDefinition::Braket>();
    braket->single = parts[1];
    braket->doubled = parts[2];
    braket->once = once;
    braket->oldBar = current(u"|");
    braket->oldDoubleBar = current(u"\\|");
    // The group confines the new meaning of the bars to this expansion. The old meanings are
    // recorded before it opens.
    m_macros.beginGroup();
    MacroDefinition bar;
    bar.braket = braket;
    m_macros.set(QStringLiteral("|"), bar);
    if (!parts[2].empty()) {
        auto doubleBraket = std::make_shared<MacroDefinition::Braket>(*braket);
        // \| is a double bar by itself, so its definition does not look for a second bar.
        doubleBraket->isDouble = true;
        MacroDefinition doubleBar;
        doubleBar.braket = doubleBraket;
        m_macros.set(QStringLiteral("\\|"), doubleBar);
    }
    Token start, end;
    std::vector<Token> body = parts[0];
    // consumeDelimitedArg does not expand, so the bars in the content are still plain tokens here;
    // expandTokens replaces them.
    const std::vector<Token> argument = consumeDelimitedArg({}, start, end);
    body.insert(body.end(), argument.begin(), argument.end());
    body.insert(body.end(), parts[3].begin(), parts[3].end());
    // Must finish before endGroup: afterwards the bars lose their macro meaning and would stay in
    // the content unreplaced.
    const std::vector<Token> expanded = expandTokens(body);
    m_macros.endGroup();
    m_stack.insert(m_stack.end(), expanded.rbegin(), expanded.rend());
}

// Runs a macro that is code rather than replacement text. The token has been popped already; each
// branch counts one expansion, reads what it needs from the stack or the lexer, and leaves its
// result on the stack. False means that the name is none of these and nothing was consumed, so
// expandMacro goes on to its other tables.
bool TexParser::expandFunctionMacro(const Token& token) {
    const QStringView name = token.text;
    // Constant, so that the names' lengths are not counted for every control sequence read.
    static constexpr QStringView functionMacros[] = {
        u"\\@firstoftwo", u"\\@secondoftwo", u"\\@ifnextchar",   u"\\TextOrMath", u"\\noexpand",
        u"\\expandafter", u"\\bra@ket",      u"\\bra@set",       u"\\char",       u"\\tag@literal",
        u"\\newcommand",  u"\\renewcommand", u"\\providecommand"};
    if (std::find(std::begin(functionMacros), std::end(functionMacros), name) == std::end(functionMacros))
        return false;
    const auto arguments = [this](int count) {
        std::vector<std::vector<Token>> result;
        for (int i = 0; i < count; ++i) {
            Token start, end;
            result.push_back(consumeDelimitedArg({}, start, end));
        }
        return result;
    };
    const auto push = [this](const std::vector<Token>& tokens) {
        m_stack.insert(m_stack.end(), tokens.rbegin(), tokens.rend());
    };
    const auto count = [this] { countExpansion(); };
    if (name == u"\\@firstoftwo" || name == u"\\@secondoftwo") {
        count();
        const auto args = arguments(2);
        // Both arguments are consumed and one is put back: \@firstoftwo{a}{b} leaves a.
        push(args[name == u"\\@firstoftwo" ? 0 : 1]);
    } else if (name == u"\\@ifnextchar") {
        count();
        const auto args = arguments(3);
        // Blanks after the three arguments are dropped for good, whichever branch is chosen.
        skipSpaceTokens();
        // Compares texts without expanding. The token looked at stays in place, to be read after
        // the chosen branch. A first argument that is empty or longer than one token does not
        // match.
        const bool matches = args[0].size() == 1 && args[0][0].text == futureToken().text;
        push(args[matches ? 1 : 2]);
    } else if (name == u"\\TextOrMath") {
        count();
        const auto args = arguments(2);
        // Decided by the mode in force when the macro is expanded.
        push(args[m_mode == Mode::Text ? 0 : 1]);
    } else if (name == u"\\noexpand") {
        count();
        Token next = popToken();
        // The marks go on this one token, not on its name. expandMacro then leaves it alone and
        // fetch turns it into \relax. A token that would not expand passes through unmarked.
        if (isExpandable(next.text))
            next.noexpand = next.treatAsRelax = true;
        m_stack.push_back(next);
    } else if (name == u"\\expandafter") {
        count();
        // Held back while the token after it is expanded one step. If \b stands for xy,
        // \expandafter\a\b leaves \a x y to be read.
        const Token first = popToken();
        const Token next = popToken();
        // What KaTeX would expand here the parser may read as a function.
        if (!next.noexpand && findFunction(next.text) && findKatexMacro(next.text))
            throw Decline{};
        if (!expandMacro(next)) {
            if (next.text.startsWith(u'\\') && !isDefined(next.text))
                throw parseError(QStringLiteral("Undefined control sequence: %1").arg(next.text));
            m_stack.push_back(next);
        }
        // Pushed last so that it is read first, ahead of whatever the other token became.
        m_stack.push_back(first);
    } else if (name == u"\\bra@ket" || name == u"\\bra@set") {
        count();
        // The two differ only in the flag: \bra@set replaces the first bar, \bra@ket all of them.
        expandBraket(name == u"\\bra@set");
    } else if (name == u"\\char") {
        count();
        // The text is built at run time and tokens are views, so keep has to own it. For \char"41
        // it is \@char{65}.
        pushExpansion(keep(QStringLiteral("\\@char{%1}").arg(characterCode())));
    } else if (name == u"\\tag@literal") {
        count();
        // \df@tag holds the formula's tag, so finding it defined means that a \tag came before.
        if (m_macros.get(u"\\df@tag"))
            throw parseError(QStringLiteral("Multiple \\tag"));
        // Defined globally, because parse looks for \df@tag after the groups around the \tag have
        // closed.
        pushExpansion(u"\\gdef\\df@tag{\\text{#1}}", arguments(1));
    } else if (name == u"\\newcommand" || name == u"\\renewcommand" || name == u"\\providecommand") {
        count();
        // The flags are existsOk and nonexistsOk: false and true for \newcommand, true and false
        // for \renewcommand, true and true for \providecommand.
        newCommand(name != u"\\newcommand", name != u"\\renewcommand");
    } else {
        return false;
    }
    return true;
}

// Reads the number after \char from unexpanded tokens. A leading ' means octal, " hexadecimal and
// ` the code of the next character; otherwise it is decimal. So '101, "41, `A and 65 all give 65.
qlonglong TexParser::characterCode() {
    Token token = popToken();
    int base = 10;
    if (token.text == u"'") {
        base = 8;
        token = popToken();
    } else if (token.text == u"\"") {
        base = 16;
        token = popToken();
    } else if (token.text == u"`") {
        token = popToken();
        // An escaped character counts without its backslash: `\% gives the code of %.
        if (token.text.startsWith(u'\\') && token.text.size() > 1)
            return token.text[1].unicode();
        // Tested before the text is used, since the end token's text would otherwise yield the
        // code of its letter E.
        if (token.text == u"EOF")
            throw parseError(QStringLiteral("\\char` missing argument"));
        return token.text[0].unicode();
    }
    const auto digit = [base](QStringView text) {
        if (text.size() != 1)
            return -1;
        const int value = QStringView(u"0123456789abcdef").indexOf(text[0].toLower());
        // The bound makes 8 end an octal number and a end a decimal one. Lowering the case first
        // admits A to F.
        return value >= 0 && value < base ? value : -1;
    };
    qlonglong number = digit(token.text);
    if (number < 0)
        throw parseError(QStringLiteral("Invalid base-%1 digit %2").arg(base).arg(token.text));
    // Each token is looked at before it is popped, so the first one that is not a digit stays for
    // the parser.
    for (int next = digit(futureToken().text); next >= 0; next = digit(futureToken().text)) {
        // Past any code point it is an error anyway; the bound keeps the number from overflowing.
        number = std::min<qlonglong>(number * base + next, 0x7fffffff);
        popToken();
    }
    return number;
}

// Reads a name, an optional count of arguments in brackets and a body, and stores them as a macro.
// Name and body are taken unexpanded, so macros in the body are resolved at each use, not now.
void TexParser::newCommand(bool existsOk, bool nonexistsOk) {
    Token start, end;
    std::vector<Token> argument = consumeDelimitedArg({}, start, end);
    // Braces are stripped by then, so \newcommand{\a} and \newcommand\a both give one token.
    if (argument.size() != 1)
        throw parseError(QStringLiteral("\\newcommand's first argument must be a macro name"));
    const QString name = argument.front().text.toString();
    // Built-in macros, functions and symbols count as existing too, not just the formula's own
    // definitions.
    const bool exists = isDefined(name);
    if (exists && !existsOk)
        throw parseError(
            QStringLiteral("\\newcommand{%1} attempting to redefine %1; use \\renewcommand").arg(name));
    if (!exists && !nonexistsOk)
        throw parseError(
            QStringLiteral("\\renewcommand{%1} when command %1 does not yet exist; use \\newcommand")
                .arg(name));
    int numArgs = 0;
    argument = consumeDelimitedArg({}, start, end);
    // Outside braces an argument is one token, so an opening bracket arrives here alone and the
    // count follows it.
    if (argument.size() == 1 && argument.front().text == u"[") {
        QString count;
        // Read with expansion, so a macro may supply the digits. The end of input also stops the
        // loop, which would otherwise not finish.
        for (Token token = expandNextToken(); token.text != u"]" && token.text != u"EOF";
             token = expandNextToken())
            count += token.text;
        static const QRegularExpression number(QStringLiteral(R"(^\s*[0-9]+\s*$)"));
        if (!number.match(count).hasMatch())
            throw parseError(QStringLiteral("Invalid number of arguments: %1").arg(count));
        numArgs = count.trimmed().toInt();
        // The bracket stood where the body was expected, so the body is read now.
        argument = consumeDelimitedArg({}, start, end);
    }
    MacroDefinition definition;
    definition.tokens = std::move(argument);
    definition.numArgs = numArgs;
    m_macros.set(name, std::move(definition));
}

// Tells whether a name is a macro apart from the formula's own definitions. The list repeats the
// names of expandFunctionMacro and adds \ce and \pu, which expandMacro handles itself; a name
// added there belongs here too, or isDefined and isExpandable may not know it.
bool TexParser::isBuiltinMacro(QStringView name) const {
    static constexpr QStringView functionMacros[] = {
        u"\\@firstoftwo", u"\\@secondoftwo", u"\\@ifnextchar",  u"\\TextOrMath",     u"\\noexpand",
        u"\\expandafter", u"\\newcommand",   u"\\renewcommand", u"\\providecommand", u"\\ce",
        u"\\pu",          u"\\tag@literal",  u"\\bra@ket",      u"\\bra@set",        u"\\char"};
    if (std::find(std::begin(functionMacros), std::end(functionMacros), name) != std::end(functionMacros))
        return true;
    if (isDotsMacro(name))
        return true;
    for (std::span<const TexMacro> table : {prepassMacros(), parserMacros()})
        for (const TexMacro& candidate : table)
            if (name == QStringView(candidate.name))
                return true;
    return findKatexMacro(name) != nullptr;
}

// Decides between "undefined control sequence" and a usable name, and whether \newcommand or
// \renewcommand applies. It asks every source of meaning: the formula's definitions, built-in
// macros, functions, symbols of both modes and the list of known commands.
bool TexParser::isDefined(QStringView name) const {
    if (m_macros.has(name) || isBuiltinMacro(name) || findFunction(name) ||
        findSymbol(Mode::Math, name, true) || findSymbol(Mode::Text, name, true) || isKnownCommand(name))
        return true;
    // parseAtom reads these four itself, so they need not be in the tables asked above.
    return name == u"^" || name == u"_" || name == u"\\limits" || name == u"\\nolimits";
}

// Answers for \noexpand whether a token would expand. A formula's own definition decides first,
// then functions, which expand unless they are listed as primitives, then the built-in macros.
bool TexParser::isExpandable(QStringView name) const {
    if (const MacroDefinition* definition = m_macros.empty() ? nullptr : m_macros.get(name))
        return !definition->unexpandable;
    // KaTeX's primitives are the functions that do not expand.
    static constexpr QStringView primitives[] = {u"\\mathord",
                                                 u"\\mathbin",
                                                 u"\\mathrel",
                                                 u"\\mathopen",
                                                 u"\\mathclose",
                                                 u"\\mathpunct",
                                                 u"\\mathinner",
                                                 u"\\def",
                                                 u"\\gdef",
                                                 u"\\edef",
                                                 u"\\xdef",
                                                 u"\\let",
                                                 u"\\\\globallet",
                                                 u"\\futurelet",
                                                 u"\\\\globalfuture",
                                                 u"\\right",
                                                 u"\\left",
                                                 u"\\middle",
                                                 u"\\hbox",
                                                 u"\\kern",
                                                 u"\\mkern",
                                                 u"\\hskip",
                                                 u"\\mskip",
                                                 u"\\mathchoice",
                                                 u"\\mathop",
                                                 u"\\displaystyle",
                                                 u"\\textstyle",
                                                 u"\\scriptstyle",
                                                 u"\\scriptscriptstyle"};
    // \end and the text accents are KaTeX's functions too; the parser reads them on its own.
    if (findFunction(name) || name == u"\\end" || isTextAccentCommand(name))
        return std::find(std::begin(primitives), std::end(primitives), name) == std::end(primitives);
    // A name that is just a symbol, or is unknown, ends here with false, so \noexpand leaves it
    // unmarked.
    return isBuiltinMacro(name);
}

// Stores a text built at run time and returns a view of it. Tokens cut from it point into the
// stored string, so an entry must not be removed or changed while such tokens may still be read.
QStringView TexParser::keep(QString text) {
    m_expansions.push_back(std::move(text));
    return m_expansions.back();
}

} // namespace noravi::math::tex
