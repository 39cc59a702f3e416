// KaTeX's macro definitions: \def and its kin, \let, \futurelet and the \global prefix.
#include "math/tex/TexDefinitions.h"

#include <QRegularExpression>

namespace noravi::math::tex {
namespace {

// What \global (and \long, which KaTeX ignores) makes of the next command; the \\global… names cannot be
// typed.
struct GlobalName {
    // The command as it stands in the input, or as an earlier prefix has renamed it.
    QStringView name;
    // The name the command gets when a global prefix stands before it.
    QStringView global;
};
// In \global\long\def, \global renames \long to \\globallong, which in turn renames \def to \gdef.
// Names that are already global map to themselves, so a repeated prefix changes nothing.
constexpr GlobalName globalMap[] = {
    {u"\\global", u"\\global"}, {u"\\long", u"\\\\globallong"}, {u"\\\\globallong", u"\\\\globallong"},
    {u"\\def", u"\\gdef"},      {u"\\gdef", u"\\gdef"},         {u"\\edef", u"\\xdef"},
    {u"\\xdef", u"\\xdef"},     {u"\\let", u"\\\\globallet"},   {u"\\futurelet", u"\\\\globalfuture"},
};

const GlobalName* findGlobal(QStringView name) {
    for (const GlobalName& entry : globalMap)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Only the bare characters are refused. An escaped one such as \{ has a text of two characters and
// can be defined.
bool isForbiddenName(QStringView name) {
    return name == u"EOF" || (name.size() == 1 && QStringView(u"\\{}$&#^_").contains(name[0]));
}

QString controlSequence(TexParser& parser, const Token& token) {
    if (isForbiddenName(token.text))
        parser.fail(QStringLiteral("Expected a control sequence"), token);
    return token.text.toString();
}

// Every definition returns this node; globalPrefix relies on it to tell a definition from other
// results.
NodePtr internal(TexParser& parser) {
    return makeNode(NodeKind::Internal, parser.mode());
}

// \let's right-hand side: an optional =, then one optional space.
Token rightHandSide(TexParser& parser) {
    Token token = parser.popToken();
    if (token.text == u"=") {
        token = parser.popToken();
        if (token.text == u" ")
            token = parser.popToken();
    }
    return token;
}

// Takes the meaning the token has now. A macro's definition is copied, so after \let\a=\b a later
// change to \b leaves \a as it was. The parser's own macro table is asked first, so a redefined
// builtin counts with its new meaning.
void letCommand(TexParser& parser, const QString& name, Token token, bool global) {
    MacroDefinition definition;
    if (const MacroDefinition* macro = parser.macros().get(token.text)) {
        definition = *macro;
    } else if (parser.isBuiltinMacro(token.text)) {
        // KaTeX copies the macro itself; standing for its name expands to the same.
        definition.tokens = {token};
    } else {
        // Not expanded later even if a macro of that name is defined then.
        definition.unexpandable = !parser.isExpandable(token.text);
        token.noexpand = true;
        definition.tokens = {token};
    }
    parser.macros().set(name, std::move(definition), global);
}

// Runs the command after the prefix, under its global name if the prefix is global. A plain \long
// renames nothing, so \long\def stays local.
NodePtr globalPrefix(TexParser& parser, const Token& token, QStringView breakOn) {
    parser.consumeSpaces();
    const Token next = parser.fetch();
    const GlobalName* entry = findGlobal(next.text);
    if (!entry)
        parser.fail(QStringLiteral("Invalid token after macro prefix"), next);
    if (token.text == u"\\global" || token.text == u"\\\\globallong")
        parser.renameNext(entry->global);
    NodePtr result = parser.parseFunction(breakOn, {});
    // Anything but a finished definition after a prefix is declined, not reported as a parse
    // error.
    if (!result || result->kind != NodeKind::Internal)
        throw Decline{};
    return result;
}

NodePtr define(TexParser& parser, const Token& token, QStringView) {
    Token name = parser.popToken();
    const QString macroName = controlSequence(parser, name);
    MacroDefinition definition;
    // delimiters always holds numArgs + 1 lists: the tokens before #1, then those after each
    // parameter. \def\a x#1y{...} gives x in list 0 and y in list 1.
    definition.delimiters.emplace_back();
    std::optional<Token> insert;
    // The parameter text holds no braces.
    while (parser.futureToken().text != u"{") {
        const Token next = parser.popToken();
        if (next.text == u"#") {
            // A # right before the { puts a { at the end of both the parameters and the replacement.
            if (parser.futureToken().text == u"{") {
                // The brace is only looked at, not taken, because it still has to open the
                // replacement text read below.
                insert = parser.futureToken();
                definition.delimiters[static_cast<size_t>(definition.numArgs)].push_back(QStringLiteral("{"));
                break;
            }
            const Token number = parser.popToken();
            if (number.text.size() != 1 || number.text[0] < u'1' || number.text[0] > u'9')
                throw parseError(QStringLiteral("Invalid argument number \"%1\"").arg(number.text));
            // Parameters must be numbered 1, 2, 3 without gaps: after #1, numArgs is 1 and only #2
            // is accepted.
            if (number.text[0].unicode() - u'0' != definition.numArgs + 1)
                throw parseError(QStringLiteral("Argument number \"%1\" out of order").arg(number.text));
            ++definition.numArgs;
            definition.delimiters.emplace_back();
        } else if (next.text == u"EOF") {
            throw parseError(QStringLiteral("Expected a macro definition"));
        } else {
            definition.delimiters[static_cast<size_t>(definition.numArgs)].push_back(next.text.toString());
        }
    }
    Token start, end;
    definition.tokens = parser.consumeDelimitedArg({}, start, end);
    if (insert)
        definition.tokens.push_back(*insert);
    const bool expanded = token.text == u"\\edef" || token.text == u"\\xdef";
    // \edef and \xdef expand the body now, before the name is set, so \edef\a{\a x} uses the old
    // \a.
    if (expanded)
        definition.tokens = parser.expandTokens(definition.tokens);
    parser.noteMacro();
    parser.macros().set(macroName, std::move(definition), token.text == u"\\gdef" || token.text == u"\\xdef");
    return internal(parser);
}

NodePtr let(TexParser& parser, const Token& token, QStringView) {
    const QString name = controlSequence(parser, parser.popToken());
    // Spaces before the = are skipped here, since rightHandSide expects the = or the target as its
    // first token.
    parser.skipSpaceTokens();
    letCommand(parser, name, rightHandSide(parser), token.text == u"\\\\globallet");
    parser.noteMacro();
    return internal(parser);
}

// \futurelet\name<middle><token>: \name means <token>, and both tokens are read afterwards.
NodePtr futureLet(TexParser& parser, const Token& token, QStringView) {
    const QString name = controlSequence(parser, parser.popToken());
    const Token middle = parser.popToken();
    const Token target = parser.popToken();
    letCommand(parser, name, target, token.text == u"\\\\globalfuture");
    // Pushed in reverse, because the token pushed last is read first: middle comes out again
    // before target.
    parser.pushToken(target);
    parser.pushToken(middle);
    parser.noteMacro();
    return internal(parser);
}

} // namespace

// The names with two backslashes are registered too, because globalPrefix renames the next token
// to one of them and parseFunction must then find it.
void addDefinitionFunctions(
    const std::function<void(std::initializer_list<std::u16string_view>, FunctionSpec)>& add) {
    add({u"\\global", u"\\long", u"\\\\globallong"}, {globalPrefix, true, false});
    add({u"\\def", u"\\gdef", u"\\edef", u"\\xdef"}, {define, true, false});
    add({u"\\let", u"\\\\globallet"}, {let, true, false});
    add({u"\\futurelet", u"\\\\globalfuture"}, {futureLet, true, false});
}

} // namespace noravi::math::tex
