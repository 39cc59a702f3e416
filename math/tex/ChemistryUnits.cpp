// mhchem's \pu, as mhchem 3.3.0 (KaTeX's contrib/mhchem.js) writes it: the same state machines, tried
// transition by transition in mhchem's order, the same actions on the same buffers, and texify's TeX for
// their output.
#include "math/tex/ChemistryUnits.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace noravi::math::tex {
namespace {

// mhchem's own failures ("mhchem bug U", unbalanced braces): KaTeX reports them, not as parse errors.
struct MhchemFailure {};

// One piece of a machine's output: literal TeX, or a typed item that texify turns into TeX.
struct Item {
    QString type; // empty: literal `text`
    QString text;
    std::vector<Item> p1, p2;
};
using Items = std::vector<Item>;

Item literal(QString text) {
    return {{}, std::move(text), {}, {}};
}
Item typed(const char* type, QString text = {}) {
    return {QString::fromLatin1(type), std::move(text), {}, {}};
}

void append(Items& to, Items from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// A pattern's match: what mhchem's match_ hands an action (one string, or the groups of the number
// patterns) and the input left.
struct Match {
    QStringList groups;
    QString remainder;
    const QString& text() const { return groups.front(); }
};

// The anchor option keeps a pattern without ^ from finding its match further on. The remainder
// skips the whole match even when the text is only a group of it: " / s" gives the text "/" and
// leaves "s".
std::optional<Match> matchRegex(const QString& input, const QRegularExpression& pattern) {
    const QRegularExpressionMatch m = pattern.match(input, 0, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch())
        return std::nullopt;
    // As match_ does: the first two groups if the second matched, else the first, else the whole match.
    QStringList groups;
    if (!m.captured(2).isEmpty())
        groups = {m.captured(1), m.captured(2)};
    else if (!m.captured(1).isEmpty())
        groups = {m.captured(1)};
    else
        groups = {m.captured(0)};
    return Match{groups, input.mid(m.capturedLength(0))};
}

// mhchem's findObserveGroups for one group: after `begExcl`, from `begIncl` up to the first `end` outside
// braces; the end is part of the match when `endIncluded`.
std::optional<Match> findObserveGroups(QString input, QStringView begExcl, QStringView begIncl,
                                       QStringView end, bool endIncluded) {
    if (!input.startsWith(begExcl))
        return std::nullopt;
    input.remove(0, begExcl.size());
    if (!input.startsWith(begIncl))
        return std::nullopt;
    // Nesting depth inside the group. For "{...}" on "{a{b}c}d", the brace after b only brings the
    // depth back to 0 and the one after c ends the match, giving "{a{b}c}" and leaving "d";
    // "{(...)}" gives "a{b}c" and leaves the same.
    int braces = 0;
    for (qsizetype i = begIncl.size(); i < input.size(); ++i) {
        // Tested before braces are counted, because the end is itself a closing brace in the
        // patterns below and must not be counted as one at depth 0.
        if (braces == 0 && QStringView(input).mid(i).startsWith(end)) {
            const qsizetype matchEnd = i + end.size();
            return Match{{input.left(endIncluded ? matchEnd : i)}, input.mid(matchEnd)};
        }
        if (input[i] == u'{') {
            ++braces;
        } else if (input[i] == u'}') {
            if (braces == 0)
                throw MhchemFailure{};
            --braces;
        }
    }
    // An unclosed group is no match rather than a failure; the unit machines then take its "{" as
    // a plain character through "else".
    return std::nullopt;
}

// The number patterns, whose actions read every group (unmatched ones empty).
std::optional<Match> matchNumber(const QString& input, const QRegularExpression& pattern) {
    const QRegularExpressionMatch m = pattern.match(input, 0, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption);
    // Every part of the scientific pattern is optional, so it can match nothing at all. Taking
    // that as a number would move "kJ" from state 0 to state a, which puts a space before the
    // unit.
    if (!m.hasMatch() || m.capturedLength(0) == 0)
        return std::nullopt;
    // One entry per group, matched or not, so act() can index the list without checking its size:
    // three for "(-)(9)^(-9)", six for "(-)(9.,9)(e)(99)".
    QStringList groups;
    for (int i = 1; i <= pattern.captureCount(); ++i)
        groups << m.captured(i);
    return Match{groups, input.mid(m.capturedLength(0))};
}

std::optional<Match> matchPattern(QStringView name, const QString& input) {
    const auto regex = [](const char* source) { return QRegularExpression(QString::fromUtf8(source)); };
    static const QRegularExpression
        empty = regex("^$"),
        anyChar = regex("."), space = regex("\\s"), spaceAtEnd = regex("\\s$"),
        opening = regex("(?:\\\\\\{|\\[|\\()"), closing = regex("(?:\\)|\\]|\\\\\\})"),
        pmOperator = regex("(?:\\\\pm|\\$\\\\pm\\$|\\+-|\\+\\/-)"),
        oper = regex("(?:\\+|(?:[\\-=<>]|<<|>>|\\\\approx|\\$\\\\approx\\$)(?=\\s|$|-?[0-9]))"),
        command = regex("(?:\\\\[a-zA-Z]+\\s*|\\\\[_&{}%])"), slash = regex("\\s*(\\/)\\s*"),
        doubleSlash = regex("\\s*(\\/\\/)\\s*"), product = regex("\\s*[*.]\\s*"), comma = regex("[,;]"),
        dot = regex("[.]"), decimal = regex("[+\\-]?(?:[0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\\.[0-9]+))"),
        power = regex("\\^(-?\\d+)"),
        scientific =
            regex("(\\+\\-|\\+\\/\\-|\\+|\\-|\\\\pm\\s?)?([0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\\.[0-9]+))?"
                  "(\\((?:[0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\\.[0-9]+))\\))?"
                  "(?:([eE]|\\s*(\\*|x|\\\\times|\u00D7)\\s*10\\^)([+\\-]?[0-9]+|\\{[+\\-]?[0-9]+\\}))?"),
        raised = regex("(\\+\\-|\\+\\/\\-|\\+|\\-|\\\\pm\\s?)?([0-9]+(?:[,.][0-9]+)?|[0-9]*(?:\\.[0-9]+)?)"
                       "\\^([+\\-]?[0-9]+|\\{[+\\-]?[0-9]+\\})");
    if (name == u"empty")
        return matchRegex(input, empty);
    if (name == u"else")
        return matchRegex(input, anyChar);
    if (name == u"space")
        return matchRegex(input, space);
    if (name == u"space$")
        return matchRegex(input, spaceAtEnd);
    if (name == u"{[(")
        return matchRegex(input, opening);
    if (name == u")]}")
        return matchRegex(input, closing);
    if (name == u"pm-operator")
        return matchRegex(input, pmOperator);
    // Only "+" counts whatever follows it; the others need a blank, the end or a number after
    // them. The same condition makes "<<5" match as "<<", since the first "<" alone is followed by
    // none of these.
    if (name == u"operator")
        return matchRegex(input, oper);
    if (name == u"\\x")
        return matchRegex(input, command);
    if (name == u"/")
        return matchRegex(input, slash);
    if (name == u"//")
        return matchRegex(input, doubleSlash);
    if (name == u"*")
        return matchRegex(input, product);
    if (name == u",")
        return matchRegex(input, comma);
    if (name == u".")
        return matchRegex(input, dot);
    if (name == u"-9.,9")
        return matchRegex(input, decimal);
    if (name == u"^(-1)")
        return matchRegex(input, power);
    // Groups 0 to 5 are the sign, the number, a number in parentheses, the exponent mark, the
    // multiplication sign within that mark, and the exponent. "2x10^3" gives "", "2", "", "x10^",
    // "x", "3", and "1.5e3" gives "", "1.5", "", "e", "", "3".
    if (name == u"(-)(9.,9)(e)(99)")
        return matchNumber(input, scientific);
    if (name == u"(-)(9)^(-9)")
        return matchNumber(input, raised);
    if (name == u"{...}")
        return findObserveGroups(input, u"", u"{", u"}", true);
    if (name == u"{(...)}")
        return findObserveGroups(input, u"{", u"", u"}", false);
    if (name == u"^{(...)}")
        return findObserveGroups(input, u"^{", u"", u"}", false);
    throw MhchemFailure{};
}

// The buffers the unit machines fill.
struct Buffer {
    // Units fills d up to the slash, o with the slash and q with what follows. Units2 collects the
    // current unit in rm, and Number the digits of one part in text.
    QString d, q, o, rm, text;
    void clear() { *this = {}; }
};

struct Transition {
    const char16_t* pattern;
    // The action names, run in order; one may carry an option (the \pm operator).
    std::vector<const char*> actions;
    const char16_t* nextState = nullptr;
};

// Each machine's transitions per state, in the order createTransitions lists them.
using Machine = std::vector<std::pair<QStringView, std::vector<Transition>>>;

// State 0 expects a number, "a" follows one, "d" collects the unit, "/" and "q" take what comes
// after the slash. State q has no transition for a slash, so in "J/mol/K" all of "mol/K" goes into
// q and is split when the output action runs this machine on it again.
const Machine& unitsMachine() {
    static const Machine machine = [] {
        const Transition empty{u"empty", {"output"}};
        const Transition spaceAtEnd{u"space$", {"output", "space"}};
        const Transition open{u"{[(", {"copy"}}, close{u")]}", {"copy"}};
        // Must come before the scientific number, which would take just the 10 of "10^3" and leave
        // "^3" behind.
        const Transition raised{u"(-)(9)^(-9)", {"number^"}, u"a"};
        const Transition scientific{u"(-)(9.,9)(e)(99)", {"enumber"}, u"a"};
        const Transition space{u"space", {}};
        // Before the operator, whose "+" would take the first half of "+-". Both return to state
        // 0, so that a number after them is read as one.
        const Transition pm{u"pm-operator", {"operator \\pm"}, u"0"};
        const Transition oper{u"operator", {"copy"}, u"0"};
        // The double slash goes first, as the single one would match its first half.
        const Transition doubleSlash{u"//", {"o="}, u"/"}, slash{u"/", {"o="}, u"/"};
        // Last in each state, because "else" takes any character. A braced group is tried before
        // it and goes in whole, so a slash or blank inside the braces does not change the state.
        const auto rest = [](std::vector<const char*> actions, const char16_t* next) {
            return std::vector<Transition>{{u"{...}", actions, next}, {u"else", actions, next}};
        };
        const auto join = [](std::vector<Transition> a, const std::vector<Transition>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        // In state a, "space" is put out with the unit's first character; the unit itself waits in
        // d until "output", so the space lands between number and unit.
        return Machine{
            {u"0",
             join({empty, spaceAtEnd, open, close, raised, scientific, space, pm, oper}, rest({"d="}, u"d"))},
            {u"a", join({empty, spaceAtEnd, open, close, space, pm, oper}, rest({"space", "d="}, u"d"))},
            {u"d", join({empty, spaceAtEnd, doubleSlash, slash}, rest({"d="}, u"d"))},
            {u"/", join({empty, spaceAtEnd}, rest({"q="}, u"q"))},
            {u"q", join({empty, spaceAtEnd}, rest({"q="}, u"q"))},
            {u"*", {empty, spaceAtEnd}},
        };
    }();
    return machine;
}

// Reads units joined by blanks or product signs; state 1 follows a unit's text, state 0 starts a
// new one. For "kJ mol^-1" the blank puts out kJ and a small space, then mol^{-1} follows.
// "output" stands before "space" and "cdot" so that the unit precedes its separator.
const Machine& unitsMachine2() {
    static const Machine machine = [] {
        const std::vector<Transition> common = {{u"empty", {"output"}},
                                                {u"*", {"output", "cdot"}, u"0"},
                                                {u"\\x", {"rm="}},
                                                {u"space", {"output", "space"}, u"0"}};
        const std::vector<Transition> rest = {{u"{...}", {"rm="}, u"1"}, {u"else", {"rm="}, u"1"}};
        std::vector<Transition> zero = common, one = common, any = common;
        zero.push_back({u"-9.,9", {"rm="}, u"0"});
        one.push_back({u"^{(...)}", {"^(-1)"}});
        one.push_back({u"^(-1)", {"^(-1)"}});
        // Digits right after a unit are its exponent: "m2" becomes m^{2}, as "m^2" does. In state
        // 0 the same digits are plain text.
        one.push_back({u"-9.,9", {"^(-1)"}, u"0"});
        for (std::vector<Transition>* state : {&zero, &one, &any})
            state->insert(state->end(), rest.begin(), rest.end());
        return Machine{{u"*", any}, {u"1", one}, {u"0", zero}};
    }();
    return machine;
}

// Splits a number at its first comma or point and groups the digits on each side apart: "12345,6"
// gives 12, a separator, 345, the decimal comma and 6.
const Machine& numberMachine() {
    static const Machine machine = {
        {u"0",
         {{u"empty", {"output-0"}},
          {u",", {"output-0", "comma"}, u"o"},
          {u".", {"output-0", "copy"}, u"o"},
          {u"else", {"text="}}}},
        {u"o", {{u"empty", {"output-o"}}, {u"else", {"text="}}}},
        {u"*", {{u"else", {"text="}}}},
    };
    return machine;
}

enum class MachineName { Units, Units2, Number };

Items go(QString input, MachineName name);

// mhchem's thousands separators in a number's integer part (output-0) and its fraction (output-o).
Items groupedDigits(const QString& digits, bool fraction) {
    Items out;
    if (digits.size() <= 4) {
        out.push_back(literal(digits));
        return out;
    }
    if (fraction) {
        // Counted from the decimal sign outwards: "1234567" gives 123, 456 and 7. The loop leaves
        // the last one to three digits to the line after it, so "123456" gets no separator at its
        // end.
        qsizetype i = 0;
        for (; i < digits.size() - 3; i += 3) {
            out.push_back(literal(digits.mid(i, 3)));
            out.push_back(typed("1000 separator"));
        }
        out.push_back(literal(digits.mid(i)));
        return out;
    }
    // The leading group has one to three digits. A remainder of 0 has to mean 3, or "123456" would
    // lose its "123".
    qsizetype first = digits.size() % 3;
    if (first == 0)
        first = 3;
    // Built from the right, then reversed: "1234567" pushes 567, 234 and 1 with separators between
    // them.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) {
        out.push_back(literal(digits.mid(i, 3)));
        out.push_back(typed("1000 separator"));
    }
    out.push_back(literal(digits.left(first)));
    std::reverse(out.begin(), out.end());
    return out;
}

void pushSign(Items& out, const QString& sign) {
    if (sign == u"+-" || sign == u"+/-")
        out.push_back(literal(QStringLiteral("\\pm ")));
    else if (!sign.isEmpty())
        out.push_back(literal(sign));
}

// The empty base also helps the next machine: "{}" takes Units2 to state 1, where "^{\circ}" is
// read as a raised group. State 0 has no transition for one.
QString degrees(QString text) {
    static const QRegularExpression celsius(QStringLiteral("\u00B0C|\\^oC|\\^\\{o\\}C")),
        fahrenheit(QStringLiteral("\u00B0F|\\^oF|\\^\\{o\\}F"));
    text.replace(celsius, QStringLiteral("{}^{\\circ}C"));
    text.replace(fahrenheit, QStringLiteral("{}^{\\circ}F"));
    return text;
}

// A buffer that is one braced group only gives its content.
QString unbraced(const QString& text) {
    if (const std::optional<Match> m = findObserveGroups(text, u"{", u"", u"}", false);
        m && m->remainder.isEmpty())
        return m->text();
    return text;
}

// Changes the buffer in place and returns the items to append to the output. `machine` decides
// what "space" and "output" do, as Units and Units2 share these names.
Items act(const char* action, Buffer& buffer, const Match& m, MachineName machine) {
    const QLatin1String name(action);
    Items out;
    if (name == QLatin1String("copy")) {
        out.push_back(literal(m.text()));
    } else if (name == QLatin1String("d=")) {
        buffer.d += m.text();
    } else if (name == QLatin1String("q=")) {
        buffer.q += m.text();
    } else if (name == QLatin1String("o=")) {
        buffer.o += m.text();
    } else if (name == QLatin1String("rm=")) {
        buffer.rm += m.text();
    } else if (name == QLatin1String("text=")) {
        buffer.text += m.text();
    } else if (name == QLatin1String("operator \\pm")) {
        out.push_back(typed("operator", QStringLiteral("\\pm")));
    } else if (name == QLatin1String("space")) {
        out.push_back(typed(machine == MachineName::Units ? "pu-space-1" : "pu-space-2"));
    } else if (name == QLatin1String("cdot")) {
        out.push_back(typed("tight cdot"));
    } else if (name == QLatin1String("comma")) {
        out.push_back(typed("commaDecimal"));
    } else if (name == QLatin1String("^(-1)")) {
        buffer.rm += QStringLiteral("^{%1}").arg(m.text());
    } else if (name == QLatin1String("number^")) {
        pushSign(out, m.groups[0]);
        // The number has its own machine for grouping and the decimal comma. An empty number, as
        // in "^2", adds no items.
        append(out, go(m.groups[1], MachineName::Number));
        out.push_back(literal(QStringLiteral("^{%1}").arg(m.groups[2])));
    } else if (name == QLatin1String("enumber")) {
        pushSign(out, m.groups[0]);
        QString exponentMark = m.groups[3];
        if (!m.groups[1].isEmpty()) {
            append(out, go(m.groups[1], MachineName::Number));
            if (!m.groups[2].isEmpty()) {
                // Plain digits in parentheses are copied, because grouping would count the
                // parentheses too and cut "(12345)" into "(", "123" and "45)".
                if (m.groups[2].contains(u',') || m.groups[2].contains(u'.'))
                    append(out, go(m.groups[2], MachineName::Number));
                else
                    out.push_back(literal(m.groups[2]));
            }
            if (!m.groups[4].isEmpty())
                exponentMark = m.groups[4];
            if (!exponentMark.isEmpty()) {
                exponentMark = exponentMark.trimmed();
                // "e" and "*" give \cdot, the other marks \times: "1.5e3" becomes 1.5\cdot 10^{3},
                // but "1.5E3" becomes 1.5\times 10^{3}.
                out.push_back(
                    typed(exponentMark == u"e" || exponentMark.startsWith(u'*') ? "cdot" : "times"));
            }
        }
        // Outside the test for a number, so that "e3" alone still gives 10^{3}, without a
        // multiplication sign.
        if (!exponentMark.isEmpty())
            out.push_back(literal(QStringLiteral("10^{%1}").arg(m.groups[5])));
    } else if (name == QLatin1String("output-0") || name == QLatin1String("output-o")) {
        out = groupedDigits(buffer.text, name == QLatin1String("output-o"));
        buffer.clear();
    } else if (name == QLatin1String("output") && machine == MachineName::Units) {
        buffer.d = degrees(unbraced(buffer.d));
        buffer.q = degrees(unbraced(buffer.q));
        // Each side goes through Units again, since it may hold numbers or, in q, another slash. A
        // slash with nothing after it leaves q empty and is dropped: "m/" comes out as m.
        if (!buffer.q.isEmpty()) {
            Items d = go(buffer.d, MachineName::Units);
            Items q = go(buffer.q, MachineName::Units);
            if (buffer.o == u"//") {
                Item fraction = typed("pu-frac");
                fraction.p1 = std::move(d);
                fraction.p2 = std::move(q);
                out.push_back(std::move(fraction));
            } else {
                // Space goes round the slash when either side has more than one item. "J/mol"
                // stays tight; in "J/mol/K" the right side gives three items, so the first slash
                // is spaced and the second is not.
                const bool spaced = d.size() > 1 || q.size() > 1;
                out = std::move(d);
                out.push_back(typed(spaced ? " / " : "/"));
                append(out, std::move(q));
            }
        } else {
            out = go(buffer.d, MachineName::Units2);
        }
        // With a trailing blank this action runs twice, at "space$" and again at "empty"; without
        // the clear the unit would appear twice.
        buffer.clear();
    } else if (name == QLatin1String("output")) {
        if (!buffer.rm.isEmpty()) {
            // When all of rm is one braced group, its content is a quantity of its own: in
            // "{a/b}*c" the group goes back to Units, where its slash counts.
            const std::optional<Match> group = findObserveGroups(buffer.rm, u"{", u"", u"}", false);
            if (group && group->remainder.isEmpty())
                out = go(group->text(), MachineName::Units);
            else
                out.push_back(typed("rm", buffer.rm));
        }
        buffer.clear();
    } else {
        throw MhchemFailure{};
    }
    return out;
}

// mhchemParser.go: at each position the first transition of the state whose pattern matches runs its
// actions, moves to its next state and consumes what it matched.
Items go(QString input, MachineName name) {
    if (input.isEmpty())
        return {};
    static const QRegularExpression dashes(QStringLiteral("[\u2212\u2013\u2014\u2010]"));
    // The "." of "else" does not match a newline, so one left in the input would be taken by no
    // fallback.
    input.replace(u'\n', u' ');
    input.replace(dashes, QStringLiteral("-"));
    input.replace(QChar(0x2026), QStringLiteral("..."));
    const Machine& machine = name == MachineName::Units    ? unitsMachine()
                             : name == MachineName::Units2 ? unitsMachine2()
                                                           : numberMachine();
    QString state = QStringLiteral("0");
    Buffer buffer;
    Items output;
    QString lastInput;
    int watchdog = 10;
    bool first = true;
    for (;;) {
        // A pass that consumes nothing leaves `input` equal to `lastInput` and uses up one of ten
        // tries, so a state that gets nowhere fails instead of looping for ever.
        if (first || lastInput != input) {
            watchdog = 10;
            lastInput = input;
            first = false;
        } else {
            --watchdog;
        }
        const auto found =
            std::find_if(machine.begin(), machine.end(), [&](const auto& s) { return s.first == state; });
        const auto& transitions = found != machine.end()
                                      ? found->second
                                      : std::find_if(machine.begin(), machine.end(), [](const auto& s) {
                                            return s.first == u"*";
                                        })->second;
        for (const Transition& transition : transitions) {
            const std::optional<Match> m = matchPattern(QStringView(transition.pattern), input);
            if (!m)
                continue;
            for (const char* action : transition.actions)
                append(output, act(action, buffer, *m, name));
            if (transition.nextState)
                state = QString::fromUtf16(transition.nextState);
            // Tests the input as it was before this match. The loop therefore ends only after
            // "empty" has matched and its actions have put out what the buffers still held.
            if (input.isEmpty())
                return output;
            input = m->remainder;
            break;
        }
        if (watchdog <= 0)
            throw MhchemFailure{};
    }
}

QString texify(const Items& items);

QString texifyItem(const Item& item) {
    const QString& type = item.type;
    if (type.isEmpty())
        return item.text;
    if (type == u"rm")
        return QStringLiteral("\\mathrm{%1}").arg(item.text);
    if (type == u"pu-frac") {
        // Both texts go into one arg() call, so a "%2" that happens to stand in the numerator is
        // not replaced by the denominator.
        const QString fraction = QStringLiteral("\\frac{%1}{%2}").arg(texify(item.p1), texify(item.p2));
        // The four branches are for display, text, script and scriptscript style. Only the first
        // differs: it keeps the fraction at text size in a displayed formula.
        return QStringLiteral("\\mathchoice{\\textstyle%1}{%1}{%1}{%1}").arg(fraction);
    }
    // The empty groups give the operator something on both sides, so TeX spaces it as a binary one
    // even at the edge of a formula.
    if (type == u"operator")
        return QStringLiteral(" {}%1{} ").arg(item.text);
    if (type == u"pu-space-1")
        return QStringLiteral("~");
    if (type == u"pu-space-2")
        return QStringLiteral("\\mkern3mu ");
    if (type == u"1000 separator")
        return QStringLiteral("\\mkern2mu ");
    // The braces make the comma an ordinary symbol; a bare one would get the space that follows
    // punctuation.
    if (type == u"commaDecimal")
        return QStringLiteral("{,}");
    if (type == u"cdot")
        return QStringLiteral("\\cdot ");
    if (type == u"tight cdot")
        return QStringLiteral("\\mkern1mu{\\cdot}\\mkern1mu ");
    if (type == u"times")
        return QStringLiteral("\\times ");
    if (type == u"/")
        return QStringLiteral("/");
    if (type == u" / ")
        return QStringLiteral("\\,/\\,");
    throw MhchemFailure{};
}

QString texify(const Items& items) {
    QString tex;
    for (const Item& item : items)
        tex += texifyItem(item);
    return tex;
}

} // namespace

// For "1.5e3 kJ", Units puts out 1.5, \cdot and 10^{3}, skips the blank, adds "~" at the k and
// collects "kJ" in d. At the end Units2 turns that into \mathrm{kJ}, so the result is {1.5\cdot
// 10^{3}~\mathrm{kJ}}.
std::optional<QString> unitsToTex(QStringView source) {
    try {
        const QString tex = texify(go(source.toString(), MachineName::Units));
        // The braces make the quantity a single group for the TeX around it; an empty result stays
        // empty instead of becoming "{}".
        return tex.isEmpty() ? tex : QLatin1Char('{') + tex + QLatin1Char('}');
    } catch (const MhchemFailure&) {
        return std::nullopt;
    }
}

} // namespace noravi::math::tex
