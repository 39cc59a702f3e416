// mhchem 3.3.0's patterns (KaTeX's contrib/mhchem.js): its regular expressions, anchored at the start of
// the input, and its functions, findObserveGroups among them.
#include "math/tex/MhchemPatterns.h"

#include <QHash>
#include <QRegularExpression>
#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

namespace noravi::math::tex::mhchem {
namespace {

// Compiles the source at once, instead of leaving that to the first match. The source is read as
// UTF-8, which matters for the expressions that hold Greek letters or signs such as the
// multiplication sign.
QRegularExpression regex(const char* source) {
    QRegularExpression expression(QString::fromUtf8(source));
    expression.optimize();
    return expression;
}

// The match must begin exactly at `at`; the expression does not search further along. That is why
// the sources carry no leading ^, and why a match length can be used directly as the count of
// characters to consume.
QRegularExpressionMatch matchAt(const QRegularExpression& expression, const QString& input,
                                qsizetype at = 0) {
    return expression.match(input, at, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption);
}

// As match_ treats a regular expression: the first two groups if the second matched, else the first,
// else the whole match.
std::optional<Match> byRegex(const QRegularExpression& expression, const QString& input) {
    const QRegularExpressionMatch m = matchAt(expression, input);
    if (!m.hasMatch())
        return std::nullopt;
    Match match;
    if (!m.captured(2).isEmpty()) {
        match.groups = {m.captured(1), m.captured(2)};
        match.isList = true;
    } else if (!m.captured(1).isEmpty()) {
        match.groups = {m.captured(1)};
    } else {
        match.groups = {m.captured(0)};
    }
    // What is consumed is the whole match, even when only a group is returned. For ". " on ".
    // H2O" the group is "." and the remainder is "H2O", so the spaces are dropped; for "^a" on
    // "^2+" the group is "2" and the caret is gone too.
    match.remainder = input.mid(m.capturedLength(0));
    return match;
}

// A delimiter of findObserveGroups: a string (empty for none) or a regular expression.
struct Delimiter {
    // Ignored when `expression` is set, which is why regular expression delimiters are written as
    // {u"", &expression}.
    const char16_t* text = u"";
    // Not owned: the expression must outlive the call that uses the delimiter.
    const QRegularExpression* expression = nullptr;
};

// findObserveGroups's _match: the delimiter's text at `at`, or nothing.
std::optional<qsizetype> delimiterAt(const QString& input, qsizetype at, const Delimiter& delimiter) {
    // The result is a length, and zero is a valid one, distinct from nothing. An empty text is
    // found at any position with length 0, so an omitted opening delimiter consumes nothing and
    // does not fail; a pure lookahead such as beforeBrace also gives 0.
    if (delimiter.expression) {
        const QRegularExpressionMatch m = matchAt(*delimiter.expression, input, at);
        if (!m.hasMatch())
            return std::nullopt;
        return m.capturedLength(0);
    }
    const QStringView text(delimiter.text);
    if (!QStringView(input).mid(at).startsWith(text))
        return std::nullopt;
    return text.size();
}

bool isEmpty(const Delimiter& delimiter) {
    // A delimiter with an expression does not count as empty, though its text is.
    return !delimiter.expression && QStringView(delimiter.text).isEmpty();
}

struct Group {
    QString text;
    QString remainder;
};

// Reads one delimited group from the start of `input`, which is taken by value because the
// excluded opening is cut off it. The caller gives one closing delimiter, either included in the
// text or excluded from it. For "{(...)}" on "{a{b}c}d", the first brace is removed, the inner
// pair takes the depth to 1 and back to 0, and the last brace ends the group: text "a{b}c",
// remainder "d".
std::optional<Group> observeGroup(QString input, const Delimiter& begExcl, const Delimiter& begIncl,
                                  const Delimiter& endIncl, const Delimiter& endExcl) {
    const std::optional<qsizetype> excluded = delimiterAt(input, 0, begExcl);
    if (!excluded)
        return std::nullopt;
    // From here on index 0 is the start of the returned text, and begIncl has to match right
    // there.
    input.remove(0, *excluded);
    const std::optional<qsizetype> included = delimiterAt(input, 0, begIncl);
    if (!included)
        return std::nullopt;
    // When both closings are given, endIncl wins and endExcl is not looked at.
    const Delimiter& end = isEmpty(endIncl) ? endExcl : endIncl;
    int braces = 0;
    // Scanning starts after the included opening. Otherwise the first "$" of "$...$" would be
    // taken as its own end, and the brace of "{...}" would be counted, so that its partner would
    // not be at depth 0.
    for (qsizetype i = *included; i < input.size(); ++i) {
        const std::optional<qsizetype> found = delimiterAt(input, i, end);
        // This test has to come before the brace counting: a "}" that closes the group at depth 0
        // must end it and not be reported as an extra brace. Inside nested braces the closing
        // delimiter is passed over as ordinary text.
        if (found && braces == 0) {
            const qsizetype endMatchEnd = i + *found;
            // Both kinds of closing are consumed; they differ only in whether the text keeps it. A
            // closing of length 0 leaves the remainder starting at the very character where it was
            // found.
            return Group{input.left(isEmpty(endIncl) ? i : endMatchEnd), input.mid(endMatchEnd)};
        }
        if (input[i] == u'{') {
            ++braces;
        } else if (input[i] == u'}') {
            // A closing brace at depth 0 that is not the wanted end is an error, not a failed
            // match. For "$...$", the input "$a}$" throws here, and so ends the whole attempt
            // without trying another pattern.
            if (braces == 0)
                throw Failure{
                    QStringLiteral("ExtraCloseMissingOpen,Extra close brace or missing open brace")};
            --braces;
        }
    }
    // Input that runs out before the closing delimiter is simply no match, even with braces still
    // open.
    return std::nullopt;
}

// mhchem's findObserveGroups: one group, or two (joined into one string when `combine`).
std::optional<Match> observe(const QString& input, Delimiter begExcl, Delimiter begIncl, Delimiter endIncl,
                             Delimiter endExcl) {
    std::optional<Group> group = observeGroup(input, begExcl, begIncl, endIncl, endExcl);
    if (!group)
        return std::nullopt;
    return Match{{std::move(group->text)}, std::move(group->remainder)};
}

// The second group must start directly where the first one ended, with no space skipped between
// them. If it is not there, the first is discarded and nothing matches.
std::optional<Match> observe2(const QString& input, Delimiter begExcl, Delimiter begIncl, Delimiter endIncl,
                              Delimiter endExcl, Delimiter beg2Excl, Delimiter beg2Incl, Delimiter end2Incl,
                              Delimiter end2Excl, bool combine) {
    std::optional<Group> first = observeGroup(input, begExcl, begIncl, endIncl, endExcl);
    if (!first)
        return std::nullopt;
    std::optional<Group> second = observeGroup(first->remainder, beg2Excl, beg2Incl, end2Incl, end2Excl);
    if (!second)
        return std::nullopt;
    // For "\\x{}{}" on "\frac{a}{b}c" the two texts are "\frac{a}" and "{b}", joined to
    // "\frac{a}{b}" with the remainder "c". The pieces fit together because both keep their
    // braces.
    if (combine)
        return Match{{first->text + second->text}, std::move(second->remainder)};
    return Match{{std::move(first->text), std::move(second->text)}, std::move(second->remainder), true};
}

// The number patterns: every group, unmatched ones empty, when something matched.
std::optional<Match> allGroups(const QRegularExpression& expression, const QString& input) {
    const QRegularExpressionMatch m = matchAt(expression, input);
    // The parts of the scientific expression are optional, so it can match the empty string at any
    // input. Such a match consumes nothing and is treated as none.
    if (!m.hasMatch() || m.capturedLength(0) == 0)
        return std::nullopt;
    Match match;
    // Unmatched groups are kept as empty strings so that a part's position in the list does not
    // depend on which other parts are present.
    for (int i = 1; i <= expression.captureCount(); ++i)
        match.groups << m.captured(i);
    match.remainder = input.mid(m.capturedLength(0));
    match.isList = true;
    return match;
}

// Ignores capture groups, unlike byRegex, and returns the matched text as it stands.
std::optional<Match> wholeMatch(const QRegularExpression& expression, const QString& input) {
    const QRegularExpressionMatch m = matchAt(expression, input);
    if (!m.hasMatch())
        return std::nullopt;
    return Match{{m.captured(0)}, input.mid(m.capturedLength(0))};
}

// A bare alternation, so it has to be wrapped in a group where it is used. Its users follow it
// with a check that no letter comes next, which makes the order of the names unimportant: a
// shorter name cannot match the front of a longer one.
#define MHCHEM_GREEK                                                                                         \
    "alpha|beta|gamma|delta|epsilon|zeta|eta|theta|iota|kappa|lambda|mu|nu|xi|omicron|pi|rho|sigma|tau|"     \
    "upsilon|phi|chi|psi|omega|Gamma|Delta|Theta|Lambda|Xi|Pi|Sigma|Upsilon|Phi|Psi|Omega"
// Accepts "12", "1.5", "1,5" and ".5"; of "5." it takes only "5". It is a bare alternation and
// needs a group around it. Its own groups are non-capturing, so using it does not shift the group
// numbers that allGroups returns.
#define MHCHEM_NUMBER "[0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\\.[0-9]+)"

// The regular expressions by pattern name, without the leading ^ (matches are anchored at the start).
const std::pair<const char16_t*, const char*> expressions[] = {
    {u"empty", "$"},
    {u"else", "."},
    {u"else2", "."},
    {u"space", "\\s"},
    {u"space A", "\\s(?=[A-Z\\\\$])"},
    {u"space$", "\\s$"},
    {u"a-z", "[a-z]"},
    {u"x", "x"},
    {u"x$", "x$"},
    {u"i$", "i$"},
    {u"letters",
     "(?:[a-zA-Z\u03B1-\u03C9\u0391-\u03A9?@]|(?:\\\\(?:" MHCHEM_GREEK ")(?:\\s+|\\{\\}|(?![a-zA-Z]))))+"},
    {u"\\greek", "\\\\(?:" MHCHEM_GREEK ")(?:\\s+|\\{\\}|(?![a-zA-Z]))"},
    {u"one lowercase latin letter $", "(?:([a-z])(?:$|[^a-zA-Z]))$"},
    {u"$one lowercase latin letter$ $", "\\$(?:([a-z])(?:$|[^a-zA-Z]))\\$$"},
    {u"one lowercase greek letter $",
     "(?:\\$?[\u03B1-\u03C9]\\$?|\\$?\\\\(?:alpha|beta|gamma|delta|epsilon|zeta|eta|theta|iota|kappa|lambda|"
     "mu|nu|xi|omicron|pi|rho|sigma|tau|upsilon|phi|chi|psi|omega)\\s*\\$?)(?:\\s+|\\{\\}|(?![a-zA-Z]))$"},
    {u"digits", "[0-9]+"},
    {u"-9.,9", "[+\\-]?(?:" MHCHEM_NUMBER ")"},
    {u"-9.,9 no missing 0", "[+\\-]?[0-9]+(?:[.,][0-9]+)?"},
    {u"_{(state of aggregation)}$", "_\\{(\\([a-z]{1,3}\\))\\}"},
    {u"{[(", "(?:\\\\\\{|\\[|\\()"},
    {u")]}", "(?:\\)|\\]|\\\\\\})"},
    {u", ", "[,;]\\s*"},
    {u",", "[,;]"},
    {u".", "[.]"},
    {u". ", "([.\u22C5\u00B7\u2022])\\s*"},
    {u"...", "\\.\\.\\.(?=$|[^.])"},
    {u"* ", "([*])\\s*"},
    {u"^a", "\\^([0-9]+|[^\\\\_])"},
    {u"^\\x", "\\^(\\\\[a-zA-Z]+)\\s*"},
    {u"^(-1)", "\\^(-?\\d+)"},
    {u"'", "'"},
    {u"_9", "_([+\\-]?[0-9]+|[^\\\\])"},
    {u"_\\x", "_(\\\\[a-zA-Z]+)\\s*"},
    {u"^_", "(?:\\^(?=_)|\\_(?=\\^)|[\\^_]$)"},
    {u"{}", "\\{\\}"},
    {u"=<>", "[=<>]"},
    {u"#", "[#\u2261]"},
    {u"+", "\\+"},
    {u"-$", "-(?=[\\s_},;\\]/]|$|\\([a-z]+\\))"},
    {u"-9", "-(?=[0-9])"},
    {u"- orbital overlap", "-(?=(?:[spd]|sp)(?:$|[\\s,;\\)\\]\\}]))"},
    {u"-", "-"},
    {u"pm-operator", "(?:\\\\pm|\\$\\\\pm\\$|\\+-|\\+\\/-)"},
    {u"operator", "(?:\\+|(?:[\\-=<>]|<<|>>|\\\\approx|\\$\\\\approx\\$)(?=\\s|$|-?[0-9]))"},
    {u"arrowUpDown", "(?:v|\\(v\\)|\\^|\\(\\^\\))(?=$|[\\s,;\\)\\]\\}])"},
    {u"->", "(?:<->|<-->|->|<-|<=>>|<<=>|<=>|[\u2192\u27F6\u21CC])"},
    {u"CMT", "[CMT](?=\\[)"},
    {u"1st-level escape", "(&|\\\\\\\\|\\\\hline)\\s*"},
    {u"\\,", "(?:\\\\[,\\ ;:])"},
    {u"\\ca", "\\\\ca(?:\\s+|(?![a-zA-Z]))"},
    {u"\\x", "(?:\\\\[a-zA-Z]+\\s*|\\\\[_&{}%])"},
    {u"orbital", "(?:[0-9]{1,2}[spdfgh]|[0-9]{0,2}sp)(?=$|[^a-zA-Z])"},
    {u"others", "[\\/~|]"},
    {u"oxidation$", "(?:[+-][IVX]+|\\\\pm\\s*0|\\$\\\\pm\\$\\s*0)$"},
    {u"d-oxidation$", "(?:[+-]?\\s?[IVX]+|\\\\pm\\s*0|\\$\\\\pm\\$\\s*0)$"},
    {u"roman numeral", "[IVX]+"},
    {u"1/2$", "[+\\-]?(?:[0-9]+|\\$[a-z]\\$|[a-z])\\/[0-9]+(?:\\$[a-z]\\$|[a-z])?$"},
    {u"(KV letters),", "(?:[A-Z][a-z]{0,2}|i)(?=,)"},
    {u"uprightEntities", "(?:pH|pOH|pC|pK|iPr|iBu)(?=$|[^a-zA-Z])"},
    {u"/", "\\s*(\\/)\\s*"},
    {u"//", "\\s*(\\/\\/)\\s*"},
    {u"*", "\\s*[*.]\\s*"},
};

// Which ASCII characters an expression's match can start with, learnt as inputs come: the machines try
// a state's every pattern at each step, and most fail on the first character, where one lookup here
// spares a match (a couple of thousand instructions in QRegularExpression). An expression can start with
// `c` when it matches "c" or "c" is a prefix of a match: PCRE2's hard partial match says which.
class StartFilter {
public:
    // False means that the expression cannot match this input; true only means that the full match
    // has to be tried. For "->", the letter "a" gives false, while "-" gives true even if no ">"
    // follows.
    bool mayStart(const QRegularExpression& expression, const QString& input) {
        // Empty input has no first character to look up, yet "empty" must still match it, and
        // characters from 128 up have no slot in the table. Both go on to the full match.
        if (input.isEmpty() || input.front().unicode() >= std::size(m_known))
            return true;
        const char16_t c = input.front().unicode();
        // Relaxed: threads that race here compute the same answer.
        std::uint8_t known = m_known[c].load(std::memory_order_relaxed);
        if (known == unknown) {
            const QRegularExpressionMatch m =
                expression.match(QString(QChar(c)), 0, QRegularExpression::PartialPreferFirstMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
            // A one-character expression such as "[a-z]" can match outright, while one that needs
            // more input, as "x$" does to check for the end, reports a partial match. Testing only
            // one of the two would reject inputs that match.
            known = m.hasMatch() || m.hasPartialMatch() ? possible : impossible;
            m_known[c].store(known, std::memory_order_relaxed);
        }
        return known == possible;
    }

private:
    // `unknown` has to be 0, because the value-initialised array below starts out as zeros.
    static constexpr std::uint8_t unknown = 0, possible = 1, impossible = 2;
    // Indexed by character code. The answers hold for a single expression, so a filter must not be
    // shared between expressions.
    std::array<std::atomic<std::uint8_t>, 128> m_known{};
};

// Being a template on the row number gives every row its own function, with its own static
// expression and filter. The expression is compiled on the first call for that row, and the result
// can be stored like the handwritten patterns.
template <std::size_t i> std::optional<Match> byIndex(const QString& input) {
    static const QRegularExpression expression = regex(expressions[i].second);
    static StartFilter filter;
    if (!filter.mayStart(expression, input))
        return std::nullopt;
    return byRegex(expression, input);
}

// The command name and its opening brace, with no space allowed between them. Used as an included
// opening, it makes observeGroup start scanning after the brace, so the command's own "}" is found
// at depth 0.
const QRegularExpression commandWithBrace = regex("\\\\[a-zA-Z]+\\{");
// The lookahead leaves the ")" or "," unconsumed, so that the scan for the closing ")" can still
// find it: in "(aq)" this matches "(aq".
const QRegularExpression aggregationStart = regex("\\([a-z]{1,3}(?=[\\),])");
// Matches a position, not a character: the group ends in front of the brace, which stays for the
// next group to open with.
const QRegularExpression beforeBrace = regex("(?=\\{)");

std::optional<Match> stateOfAggregation(const QString& input) {
    static const QRegularExpression phraseEnd = regex("($|[\\s,;\\)\\]\\}])"),
                                    crystal = regex("(?:\\((?:\\\\ca\\s?)?\\$[amothc]\\$\\))");
    // The parenthesis counts only when a phrase ends after it: "(aq) + B" gives "(aq)", but "(s)b"
    // is turned down because a letter follows.
    if (std::optional<Match> a = observe(input, {}, {u"", &aggregationStart}, {u")"}, {});
        a && matchAt(phraseEnd, a->remainder).hasMatch())
        return a;
    // Covers forms such as "($a$)" and "(\ca$c$)", with no condition on what follows.
    return wholeMatch(crystal, input);
}

std::optional<Match> amount(const QString& input) {
    // Fractions and decimals stand before plain integers, or "1/2" would match as just "1". A
    // letter is taken only if a capital follows, perhaps after spaces: "2nCO" gives "2n" and
    // "nH2O" gives "n".
    static const QRegularExpression number = regex(
                                        "(?:(?:(?:\\([+\\-]?[0-9]+\\/[0-9]+\\)|[+\\-]?(?:[0-9]+|\\$[a-z]\\$|"
                                        "[a-z])\\/[0-9]+|[+\\-]?[0-9]+[.,][0-9]+|[+\\-]?\\.[0-9]+|[+\\-]?["
                                        "0-9]+)(?:[a-z](?=\\s*[A-Z]))?)|[+\\-]?[a-z](?=\\s*[A-Z])|\\+(?!\\s)"
                                        ")"),
                                    math =
                                        regex("\\$(?:\\(?[+\\-]?(?:[0-9]*[a-z]?[+\\-])?[0-9]*[a-z](?:[+\\-]["
                                              "0-9]*[a-z]?)?\\)?|\\+|-)\\$$");
    if (std::optional<Match> m = wholeMatch(number, input))
        return m;
    if (const std::optional<Match> a = observe(input, {}, {u"$"}, {u"$"}, {})) {
        // The expression ends in $, so it must cover the whole of what observe found, dollars
        // included: "$2n+1$" passes and "$xy$" does not. As observe cut nothing off the front,
        // that text is a prefix of `input`, and its length is right for the remainder.
        if (const QRegularExpressionMatch m = matchAt(math, a->text()); m.hasMatch())
            return Match{{m.captured(0)}, input.mid(m.capturedLength(0))};
    }
    return std::nullopt;
}

std::optional<Match> formula(const QString& input) {
    static const QRegularExpression state = regex("\\([a-z]+\\)$"),
                                    whole =
                                        regex("(?:[a-z]|(?:[0-9\\ \\+\\-\\,\\.\\(\\)]+[a-z])+[0-9\\ \\+\\-\\,"
                                              "\\.\\(\\)]*|(?:[a-z][0-9\\ \\+\\-\\,\\.\\(\\)]+)+[a-z]?)$");
    // Without this test "(s)" would pass as a formula below, since the expression allows
    // parentheses around a single letter.
    if (matchAt(state, input).hasMatch())
        return std::nullopt;
    // The whole input has to fit, and two adjacent letters do not: "2x+1" matches, "ab" does not.
    return wholeMatch(whole, input);
}

std::optional<Match> scientific(const QString& input) {
    // Six groups: sign, number, parenthesised number, exponent marker, multiplication sign,
    // exponent. "1.2e-3" gives "", "1.2", "", "e", "", "-3"; for "1.2x10^{5}" the last three are
    // "x10^", "x" and "{5}", the braces being kept.
    static const QRegularExpression expression =
        regex("(\\+\\-|\\+\\/\\-|\\+|\\-|\\\\pm\\s?)?(" MHCHEM_NUMBER ")?(\\((?:" MHCHEM_NUMBER
              ")\\))?(?:([eE]|\\s*(\\*|x|\\\\times|\u00D7)\\s*10\\^)([+\\-]?[0-9]+|\\{[+\\-]?[0-9]+\\}))?");
    return allGroups(expression, input);
}

std::optional<Match> raised(const QString& input) {
    // Three groups: sign, base, exponent. "10^-3" gives "", "10", "-3". The base may be empty, so
    // "^2" matches as well, with two empty groups in front.
    static const QRegularExpression expression =
        regex("(\\+\\-|\\+\\/\\-|\\+|\\-|\\\\pm\\s?)?([0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\\.[0-9]+)?)"
              "\\^([+\\-]?[0-9]+|\\{[+\\-]?[0-9]+\\})");
    return allGroups(expression, input);
}

} // namespace

// Looks a pattern up by its exact name, spaces and trailing "$" included, and returns a null
// Pattern for an unknown one. The table is built on the first call and only read afterwards.
Pattern findPattern(QStringView name) {
    static const QHash<QString, Pattern> patterns = [] {
        QHash<QString, Pattern> all;
        // Walks the rows at compile time, because byIndex needs its index as a template argument.
        // A new row in `expressions` is registered without any change here.
        [&]<std::size_t... i>(std::index_sequence<i...>) {
            ((all.insert(QString::fromUtf16(expressions[i].first), &byIndex<i>)), ...);
        }
        (std::make_index_sequence<std::size(expressions)>{});
        // Inserting replaces an entry of the same name, so a name used here would silently take
        // over from a row of `expressions`.
        const auto add = [&](const char16_t* key, Pattern pattern) {
            all.insert(QString::fromUtf16(key), pattern);
        };
        add(u"(-)(9.,9)(e)(99)", scientific);
        add(u"(-)(9)^(-9)", raised);
        add(u"state of aggregation $", stateOfAggregation);
        add(u"amount", amount);
        add(u"amount2", amount);
        add(u"formula$", formula);
        // In this family the arguments decide what is kept: "^{2+}x" gives "2+", without caret or
        // braces.
        add(u"^{(...)}", [](const QString& in) { return observe(in, {u"^{"}, {}, {}, {u"}"}); });
        // Only the caret is dropped: "^$n$" gives "$n$", the dollars remaining in the text.
        add(u"^($...$)", [](const QString& in) { return observe(in, {u"^"}, {u"$"}, {u"$"}, {}); });
        add(u"^\\x{}{}", [](const QString& in) {
            return observe2(in, {u"^"}, {u"", &commandWithBrace}, {u"}"}, {}, {}, {u"{"}, {u"}"}, {}, true);
        });
        // This also matches when a second argument follows: "^\frac{a}{b}" gives "\frac{a}" and
        // leaves "{b}" as the remainder, where the pattern above takes both.
        add(u"^\\x{}", [](const QString& in) {
            return observe(in, {u"^"}, {u"", &commandWithBrace}, {u"}"}, {});
        });
        add(u"_{(...)}", [](const QString& in) { return observe(in, {u"_{"}, {}, {}, {u"}"}); });
        add(u"_($...$)", [](const QString& in) { return observe(in, {u"_"}, {u"$"}, {u"$"}, {}); });
        add(u"_\\x{}{}", [](const QString& in) {
            return observe2(in, {u"_"}, {u"", &commandWithBrace}, {u"}"}, {}, {}, {u"{"}, {u"}"}, {}, true);
        });
        add(u"_\\x{}", [](const QString& in) {
            return observe(in, {u"_"}, {u"", &commandWithBrace}, {u"}"}, {});
        });
        add(u"{...}", [](const QString& in) { return observe(in, {}, {u"{"}, {u"}"}, {}); });
        add(u"{(...)}", [](const QString& in) { return observe(in, {u"{"}, {}, {}, {u"}"}); });
        add(u"$...$", [](const QString& in) { return observe(in, {}, {u"$"}, {u"$"}, {}); });
        // The end is the pair "}$". A "}" at depth 0 with anything else after it makes
        // observeGroup throw.
        add(u"${(...)}$", [](const QString& in) { return observe(in, {u"${"}, {}, {}, {u"}$"}); });
        add(u"$(...)$", [](const QString& in) { return observe(in, {u"$"}, {}, {}, {u"$"}); });
        add(u"\\bond{(...)}", [](const QString& in) { return observe(in, {u"\\bond{"}, {}, {}, {u"}"}); });
        // Only braces nest, so a "]" within braces does not end the group: "[a{]}b]" gives
        // "a{]}b".
        add(u"[(...)]", [](const QString& in) { return observe(in, {u"["}, {}, {}, {u"]"}); });
        add(u"\\x{}{}", [](const QString& in) {
            return observe2(in, {}, {u"", &commandWithBrace}, {u"}"}, {}, {}, {u"{"}, {u"}"}, {}, true);
        });
        add(u"\\x{}", [](const QString& in) {
            return observe(in, {}, {u"", &commandWithBrace}, {u"}"}, {});
        });
        // Not combined, so the arguments come back as a list without their braces: "\frac{1}{2}x"
        // gives "1" and "2", with "x" remaining.
        add(u"\\frac{(...)}", [](const QString& in) {
            return observe2(in, {u"\\frac{"}, {}, {}, {u"}"}, {u"{"}, {}, {}, {u"}"}, false);
        });
        add(u"\\overset{(...)}", [](const QString& in) {
            return observe2(in, {u"\\overset{"}, {}, {}, {u"}"}, {u"{"}, {}, {}, {u"}"}, false);
        });
        add(u"\\underset{(...)}", [](const QString& in) {
            return observe2(in, {u"\\underset{"}, {}, {}, {u"}"}, {u"{"}, {}, {}, {u"}"}, false);
        });
        add(u"\\underbrace{(...)}", [](const QString& in) {
            return observe2(in, {u"\\underbrace{"}, {}, {}, {u"}_"}, {u"{"}, {}, {}, {u"}"}, false);
        });
        add(u"\\color{(...)}0", [](const QString& in) { return observe(in, {u"\\color{"}, {}, {}, {u"}"}); });
        add(u"\\color{(...)}{(...)}1", [](const QString& in) {
            return observe2(in, {u"\\color{"}, {}, {}, {u"}"}, {u"{"}, {}, {}, {u"}"}, false);
        });
        // For a colour given as a command: "\color\red{x}y" gives "\red" and "x", with "y"
        // remaining. The first group ends before the brace without consuming it; a plain "{" as
        // the end would take the brace that the second group needs.
        add(u"\\color(...){(...)}2", [](const QString& in) {
            return observe2(in, {u"\\color"}, {u"\\"}, {}, {u"", &beforeBrace}, {u"{"}, {}, {}, {u"}"},
                            false);
        });
        add(u"\\ce{(...)}", [](const QString& in) { return observe(in, {u"\\ce{"}, {}, {}, {u"}"}); });
        return all;
    }();
    const auto found = patterns.constFind(name.toString());
    return found == patterns.constEnd() ? nullptr : *found;
}

} // namespace noravi::math::tex::mhchem
