// mhchem 3.3.0's parser (KaTeX's contrib/mhchem.js): its state machines as it builds them
// (MhchemMachines.inc, generated from its source), its driver, and its actions on the same buffers.
#include "math/tex/MhchemParser.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <span>

namespace noravi::math::tex::mhchem {
namespace {

// mhchem's buffer: the parts of an entity (a amount, b and p left super- and subscript, o element, q and d
// right sub- and superscript), an arrow (r) with its labels above (rd) and below (rq) and their kinds, and
// what the inner machines collect. An empty string is an absent field.
struct Buffer {
    QString a, b, p, o, q, d, dType, r, rdt, rd, rqt, rq, text, rm;
    bool sb = false;
    int parenthesisLevel = 0;
    bool beginsWithBond = false;
    // What 'output' clears: everything but the two that describe the whole input.
    void clearEntity() {
        const int level = parenthesisLevel;
        const bool bond = beginsWithBond;
        *this = {};
        parenthesisLevel = level;
        beginsWithBond = bond;
    }
};

using Action = Items (*)(Buffer&, const Match&, const QString& option);

// One action as the table writes it; a null option reaches the action as an empty string.
struct ActionEntry {
    const char16_t* type;
    const char16_t* option;
};
// One row of a state. The pattern is tried on the input, the actions run in order, and a null
// nextState keeps the current state. With revisit the matched text is not consumed, and with
// toContinue the rows after this one are tried as well.
struct TransitionEntry {
    const char16_t* pattern;
    std::vector<ActionEntry> actions;
    const char16_t* nextState;
    bool revisit;
    bool toContinue;
};
struct StateTable {
    const char16_t* state;
    std::vector<TransitionEntry> transitions;
};
struct MachineTable {
    const char16_t* name;
    std::vector<StateTable> states;
};

Item literal(QString text) {
    Item item;
    item.text = std::move(text);
    return item;
}
Item typed(QString type, QString text = {}) {
    Item item;
    item.type = std::move(type);
    item.text = std::move(text);
    return item;
}
Items one(Item item) {
    Items items;
    items.push_back(std::move(item));
    return items;
}
// The list is taken by value and its items are moved over, so nested item lists are not copied at
// each level.
void append(Items& to, Items from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}
// m as a string, as JavaScript turns a list of groups into one.
QString joined(const Match& m) {
    // A list of groups a and b becomes "a,b".
    return m.isList ? m.groups.join(u',') : m.text();
}
// Tells only that the pattern matched and drops the remainder, so a caller that needs the whole
// input matched has to test the remainder itself.
bool matches(QStringView pattern, const QString& input) {
    return findPattern(pattern)(input).has_value();
}

// The generic actions (mhchemParser.actions).
Items addTo(QString& field, const Match& m) {
    // Appends and does not replace, so a field can be collected over several transitions: 1 and
    // then 2 gives 12. The empty list lets setters serve as actions that output nothing.
    field += joined(m);
    return {};
}
Items insert(Buffer&, const Match&, const QString& option) {
    return one(typed(option));
}
Items insertP1(Buffer&, const Match& m, const QString& option) {
    return one(typed(option, joined(m)));
}
Items copy(Buffer&, const Match& m, const QString&) {
    Items out;
    // Groups are written one after another as separate items, without the commas that joined would
    // put between them.
    for (const QString& group : m.groups)
        out.push_back(literal(group));
    return out;
}
Items roman(Buffer&, const Match& m, const QString&) {
    return one(typed(QStringLiteral("rm"), joined(m)));
}
Items text(Buffer&, const Match& m, const QString&) {
    return parse(joined(m), u"text");
}
Items bracedText(Buffer&, const Match& m, const QString&) {
    // The braces are literal items around the parsed text, so the result stays one TeX group.
    Items out = one(literal(QStringLiteral("{")));
    append(out, parse(joined(m), u"text"));
    out.push_back(literal(QStringLiteral("}")));
    return out;
}
Items texMath(Buffer&, const Match& m, const QString&) {
    return parse(joined(m), u"tex-math");
}
Items texMathTight(Buffer&, const Match& m, const QString&) {
    return parse(joined(m), u"tex-math tight");
}
Items bond(Buffer&, const Match& m, const QString& option) {
    // An option fixes the kind of bond; without one, the matched text is the kind.
    return one(typed(QStringLiteral("bond"), option.isEmpty() ? joined(m) : option));
}
Items color0(Buffer&, const Match& m, const QString&) {
    // m is the colour's name, and m[0] in mhchem its first character.
    return one(typed(QStringLiteral("color0"), m.text().left(1)));
}
Items chemistry(Buffer&, const Match& m, const QString&) {
    return parse(joined(m), u"ce");
}
Items fraction(Buffer&, const Match& m, const QString&) {
    // The numerator is a number, a letter or a letter in dollars; the denominator is a number,
    // with an optional variable behind it. So -1/2$n$ gives a literal minus, a fraction of 1 and
    // 2, and n as tex-math.
    static const QRegularExpression parts(
        QStringLiteral("^([0-9]+|\\$[a-z]\\$|[a-z])\\/([0-9]+)(\\$[a-z]\\$|[a-z])?$"));
    Items out;
    QString text = joined(m);
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        out.push_back(literal(text.left(1)));
        text.remove(0, 1);
    }
    const QRegularExpressionMatch n = parts.match(text);
    // Text of another shape ends the parse with a Failure.
    if (!n.hasMatch())
        throw Failure{QStringLiteral("TypeError: Cannot read properties of null")};
    Item frac = typed(QStringLiteral("frac"), n.captured(1).remove(u'$'));
    frac.text2 = n.captured(2);
    out.push_back(std::move(frac));
    if (!n.captured(3).isEmpty())
        out.push_back(typed(QStringLiteral("tex-math"), n.captured(3).remove(u'$')));
    return out;
}
Items decimal(Buffer&, const Match& m, const QString&) {
    return parse(joined(m), u"9,9");
}

// The ce machine's own actions.
Items output(Buffer& buffer, const Match&, const QString& entityFollows);

Items oAfterD(Buffer& buffer, const Match& m, const QString&) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    Items out;
    // Digits waiting in d belong to the element that is about to begin, not to the one before it.
    // With 14 in d and C matched, the old entity is written without them, then b becomes 14 and o
    // becomes C.
    if (digits.match(buffer.d).hasMatch()) {
        // The copy has to be taken before output, which clears the buffer.
        const QString kept = buffer.d;
        buffer.d.clear();
        out = output(buffer, m, {});
        buffer.b = kept;
    } else {
        out = output(buffer, m, {});
    }
    // The new element is stored after output for the same reason: it starts the next entity.
    addTo(buffer.o, m);
    return out;
}
Items dKv(Buffer& buffer, const Match& m, const QString&) {
    buffer.d = joined(m);
    // The mark is resolved in output, which turns it into oxidation, clears it or leaves it,
    // depending on the other fields.
    buffer.dType = QStringLiteral("kv");
    return {};
}
Items chargeOrBond(Buffer& buffer, const Match& m, const QString&) {
    // In input that began with a bond the sign is taken as another bond: the entity so far is
    // written first, then the bond. Otherwise it is stored as the right superscript.
    if (buffer.beginsWithBond) {
        Items out = output(buffer, m, {});
        append(out, bond(buffer, m, QStringLiteral("-")));
        return out;
    }
    buffer.d = joined(m);
    return {};
}
Items hyphenAfter(Buffer& buffer, const Match& m, const QString& isAfterD) {
    // The orbital pattern counts only if it uses up the whole element text, hence the remainder
    // test further down.
    const std::optional<Match> c1 = findPattern(u"orbital")(buffer.o);
    const bool c2 = matches(u"one lowercase greek letter $", buffer.o);
    const bool c3 = matches(u"one lowercase latin letter $", buffer.o);
    const bool c4 = matches(u"$one lowercase latin letter$ $", buffer.o);
    const bool hyphenFollows = joined(m) == u"-" && ((c1 && c1->remainder.isEmpty()) || c2 || c3 || c4);
    // A lone letter with no amount, scripts or charge is put in dollars before output parses it,
    // so n goes in as $n$.
    if (hyphenFollows && buffer.a.isEmpty() && buffer.b.isEmpty() && buffer.p.isEmpty() &&
        buffer.d.isEmpty() && buffer.q.isEmpty() && !c1 && c3)
        buffer.o = u'$' + buffer.o + u'$';
    Items out;
    if (hyphenFollows) {
        out = output(buffer, m, {});
        out.push_back(typed(QStringLiteral("hyphen")));
    } else {
        const std::optional<Match> digits = findPattern(u"digits")(buffer.d);
        // After a superscript made up of digits alone, the sign completes a charge: 2 becomes 2-
        // and is written with the entity. In the remaining cases the entity is written first and a
        // bond follows.
        if (isAfterD == u"true" && digits && digits->remainder.isEmpty()) {
            addTo(buffer.d, m);
            out = output(buffer, m, {});
        } else {
            out = output(buffer, m, {});
            append(out, bond(buffer, m, QStringLiteral("-")));
        }
    }
    return out;
}
Items aToO(Buffer& buffer, const Match&, const QString&) {
    // What was read as an amount turns out to be the entity's main text. Clearing a keeps it from
    // being written twice.
    buffer.o = buffer.a;
    buffer.a.clear();
    return {};
}
Items stateOfAggregation(Buffer&, const Match& m, const QString&) {
    Item item = typed(QStringLiteral("state of aggregation"));
    item.p1 = parse(joined(m), u"o");
    return one(std::move(item));
}
Items comma(Buffer& buffer, const Match& m, const QString&) {
    static const QRegularExpression trailing(QStringLiteral("\\s*$"));
    const QString text = joined(m);
    QString a = text;
    a.remove(trailing);
    // Trailing white space is detected by comparing the text before and after trimming. At
    // parenthesis level 0 a comma with a space gives the L kind; inside parentheses the same comma
    // gives M.
    const bool withSpace = a != text;
    return one(typed(withSpace && buffer.parenthesisLevel == 0 ? QStringLiteral("comma enumeration L")
                                                               : QStringLiteral("comma enumeration M"),
                     a));
}
Items output(Buffer& buffer, const Match&, const QString& entityFollows) {
    Items out;
    // A set r means the buffer describes an arrow and its labels; otherwise it describes an
    // entity.
    if (buffer.r.isEmpty()) {
        const bool nothing = buffer.a.isEmpty() && buffer.b.isEmpty() && buffer.p.isEmpty() &&
                             buffer.o.isEmpty() && buffer.q.isEmpty() && buffer.d.isEmpty();
        // A non-empty entityFollows forces an item even when the buffer is empty.
        if (!nothing || !entityFollows.isEmpty()) {
            if (buffer.sb)
                out.push_back(typed(QStringLiteral("entitySkip")));
            // An amount with nothing behind it is no amount: a lone 2 moves from a to o. The
            // option 2 prevents this move.
            if (buffer.o.isEmpty() && buffer.q.isEmpty() && buffer.d.isEmpty() && buffer.b.isEmpty() &&
                buffer.p.isEmpty() && entityFollows != u"2") {
                buffer.o = buffer.a;
                buffer.a.clear();
            } else if (buffer.o.isEmpty() && buffer.q.isEmpty() && buffer.d.isEmpty() &&
                       (!buffer.b.isEmpty() || !buffer.p.isEmpty())) {
                // Left scripts without an element belong to the right of the amount: a of 2 with b
                // of 3 becomes o of 2 with d of 3. The targets are empty here, so nothing is
                // overwritten.
                buffer.o = buffer.a;
                buffer.d = buffer.b;
                buffer.q = buffer.p;
                buffer.a.clear();
                buffer.b.clear();
                buffer.p.clear();
            } else if (!buffer.o.isEmpty() && buffer.dType == u"kv" && matches(u"d-oxidation$", buffer.d)) {
                // A superscript that fits the oxidation pattern is parsed by the oxidation machine
                // below. One that does not fit loses its kind if there is no subscript, and keeps
                // kv if there is one.
                buffer.dType = QStringLiteral("oxidation");
            } else if (!buffer.o.isEmpty() && buffer.dType == u"kv" && buffer.q.isEmpty()) {
                buffer.dType.clear();
            }
            // Each part goes through the machine for its role. Empty parts give empty lists,
            // because parse returns at once for empty input.
            Item five = typed(QStringLiteral("chemfive"));
            five.a = parse(buffer.a, u"a");
            five.b = parse(buffer.b, u"bd");
            five.p = parse(buffer.p, u"pq");
            five.o = parse(buffer.o, u"o");
            five.q = parse(buffer.q, u"pq");
            five.d = parse(buffer.d, buffer.dType == u"oxidation" ? u"oxidation" : u"bd");
            five.dType = buffer.dType;
            out.push_back(std::move(five));
        }
    } else {
        // The kind selects how a label is read: M as math, T as plain text taken as it stands, and
        // the rest as chemistry.
        const auto label = [](const QString& kind, const QString& content) {
            if (kind == u"M")
                return parse(content, u"tex-math");
            if (kind == u"T")
                return one(typed(QStringLiteral("text"), content));
            return parse(content, u"ce");
        };
        Item arrow = typed(QStringLiteral("arrow"), buffer.r);
        arrow.p1 = label(buffer.rdt, buffer.rd);
        arrow.p2 = label(buffer.rqt, buffer.rq);
        out.push_back(std::move(arrow));
    }
    // Must come after the buffer has been read. Callers such as oAfterD store the next entity's
    // text once this returns.
    buffer.clearEntity();
    return out;
}
Items oxidationOutput(Buffer&, const Match& m, const QString&) {
    Items out = one(literal(QStringLiteral("{")));
    append(out, parse(joined(m), u"oxidation"));
    out.push_back(literal(QStringLiteral("}")));
    return out;
}
// The item type is a template argument because an Action is a plain function pointer and cannot
// carry data. Each instantiation is a separate function that fits the action table.
template <const char* type> Items twoPartsOutput(Buffer&, const Match& m, const QString&) {
    Item item = typed(QString::fromLatin1(type));
    // A missing group reads as an empty string, which parses to an empty list.
    item.p1 = parse(m.groups.value(0), u"ce");
    item.p2 = parse(m.groups.value(1), u"ce");
    return one(std::move(item));
}
// Named arrays are needed here: a string literal cannot be a template argument itself, while an
// array with static storage can.
constexpr char fracCe[] = "frac-ce", overset[] = "overset", underset[] = "underset",
               underbrace[] = "underbrace";
template <const char16_t* machine> Items colorOutput(Buffer&, const Match& m, const QString&) {
    // The colour stays in the text field. The content is parsed by the machine given as the
    // template argument, so each table reads coloured content by its own rules.
    Item item = typed(QStringLiteral("color"), m.groups.value(0));
    item.p1 = parse(m.groups.value(1), machine);
    return one(std::move(item));
}
constexpr char16_t ceMachine[] = u"ce", pqMachine[] = u"pq", bdMachine[] = u"bd";
Items operatorItem(Buffer&, const Match& m, const QString& option) {
    return one(typed(QStringLiteral("operator"), option.isEmpty() ? joined(m) : option));
}

// The inner machines' own actions.
Items textOutput(Buffer& buffer, const Match&, const QString&) {
    Items out;
    if (!buffer.text.isEmpty())
        out.push_back(typed(QStringLiteral("text"), buffer.text));
    // Resets the whole buffer, parenthesis level included, unlike clearEntity.
    buffer = {};
    return out;
}
Items romanNumeral(Buffer&, const Match& m, const QString&) {
    return one(typed(QStringLiteral("roman numeral"), joined(m)));
}
Items texMathOutput(Buffer& buffer, const Match&, const QString&) {
    Items out;
    // The math machines collect their text in o, and empty text produces no item.
    if (!buffer.o.isEmpty())
        out.push_back(typed(QStringLiteral("tex-math"), buffer.o));
    buffer = {};
    return out;
}
Items tightOperator(Buffer& buffer, const Match& m, const QString&) {
    // In TeX a braced operator is an ordinary atom, so it loses the space that a binary operator
    // or relation would get.
    buffer.o += u'{' + joined(m) + u'}';
    return {};
}
Items commaDecimal(Buffer&, const Match&, const QString&) {
    return one(typed(QStringLiteral("commaDecimal")));
}

// The unit machines' own actions.
void pushSign(Items& out, const QString& sign) {
    // The space behind \pm ends the command name, so a letter that follows cannot run into it.
    if (sign == u"+-" || sign == u"+/-")
        out.push_back(literal(QStringLiteral("\\pm ")));
    else if (!sign.isEmpty())
        out.push_back(literal(sign));
}
Items unitsSpace(Buffer&, const Match&, const QString&) {
    return one(typed(QStringLiteral("pu-space-1")));
}
Items units2Space(Buffer&, const Match&, const QString&) {
    return one(typed(QStringLiteral("pu-space-2")));
}
Items tightCdot(Buffer&, const Match&, const QString&) {
    return one(typed(QStringLiteral("tight cdot")));
}
Items power(Buffer& buffer, const Match& m, const QString&) {
    // The exponent is written into the collected unit itself: m followed by a power of 2 gives
    // m^{2}, which units2Output later writes as one item.
    buffer.rm += QStringLiteral("^{%1}").arg(joined(m));
    return {};
}
Items raisedNumber(Buffer&, const Match& m, const QString&) {
    Items out;
    // The pattern must supply three groups: sign, number and exponent. They are read without a
    // check.
    pushSign(out, m.groups[0]);
    append(out, parse(m.groups[1], u"pu-9,9"));
    out.push_back(literal(QStringLiteral("^{%1}").arg(m.groups[2])));
    return out;
}
Items scientificNumber(Buffer&, const Match& m, const QString&) {
    Items out;
    // Six groups are expected: sign, number, an addition to the number, two places for the
    // exponent mark, and the exponent.
    pushSign(out, m.groups[0]);
    QString exponentMark = m.groups[3];
    if (!m.groups[1].isEmpty()) {
        append(out, parse(m.groups[1], u"pu-9,9"));
        if (!m.groups[2].isEmpty()) {
            // An addition with a comma or point is a number in its own right and gets the digit
            // grouping; other text is passed on unchanged.
            if (m.groups[2].contains(u',') || m.groups[2].contains(u'.'))
                append(out, parse(m.groups[2], u"pu-9,9"));
            else
                out.push_back(literal(m.groups[2]));
        }
        if (!m.groups[4].isEmpty())
            exponentMark = m.groups[4];
        if (!exponentMark.isEmpty()) {
            exponentMark = exponentMark.trimmed();
            // With 1.5, e and 3, this gives the number, a cdot and then 10^{3}. A mark that is
            // neither e nor starts with an asterisk gives a times sign.
            out.push_back(typed(exponentMark == u"e" || exponentMark.startsWith(u'*')
                                    ? QStringLiteral("cdot")
                                    : QStringLiteral("times")));
        }
    }
    // Stands outside the test for a number, so a bare exponent still writes its power of ten,
    // without a multiplication sign before it.
    if (!exponentMark.isEmpty())
        out.push_back(literal(QStringLiteral("10^{%1}").arg(m.groups[5])));
    return out;
}
QString degrees(QString text) {
    static const QRegularExpression celsius(QStringLiteral("\u00B0C|\\^oC|\\^\\{o\\}C")),
        fahrenheit(QStringLiteral("\u00B0F|\\^oF|\\^\\{o\\}F"));
    // The empty group gives the raised circle a base of its own, so it does not attach to whatever
    // precedes it.
    text.replace(celsius, QStringLiteral("{}^{\\circ}C"));
    text.replace(fahrenheit, QStringLiteral("{}^{\\circ}F"));
    return text;
}
// A buffer that is one braced group only gives its content.
QString unbraced(const QString& text) {
    // An empty remainder proves that the group spans the whole text: {m} gives m, but {m}/s stays
    // as it is.
    if (const std::optional<Match> m = findPattern(u"{(...)}")(text); m && m->remainder.isEmpty())
        return m->text();
    return text;
}
Items unitsOutput(Buffer& buffer, const Match&, const QString&) {
    Items out;
    // Here d holds what stands before the division and q what stands after it, with the operator
    // in o.
    buffer.d = degrees(unbraced(buffer.d));
    buffer.q = degrees(unbraced(buffer.q));
    if (!buffer.q.isEmpty()) {
        Items d = parse(buffer.d, u"pu");
        Items q = parse(buffer.q, u"pu");
        if (buffer.o == u"//") {
            Item frac = typed(QStringLiteral("pu-frac"));
            frac.p1 = std::move(d);
            frac.p2 = std::move(q);
            out.push_back(std::move(frac));
        } else {
            // The sizes have to be read before the lists are moved. A slash gets spaces if either
            // side has more than one item.
            const bool spaced = d.size() > 1 || q.size() > 1;
            out = std::move(d);
            out.push_back(typed(spaced ? QStringLiteral(" / ") : QStringLiteral("/")));
            append(out, std::move(q));
        }
    } else {
        // Without a divisor the text goes to the second unit machine. Both sides of a division
        // instead go back through pu, which reaches this point for each of them.
        out = parse(buffer.d, u"pu-2");
    }
    buffer = {};
    return out;
}
Items units2Output(Buffer& buffer, const Match&, const QString&) {
    Items out;
    if (!buffer.rm.isEmpty()) {
        // A unit that is one braced group is parsed again from the start by pu, and other text is
        // written as upright units.
        if (const std::optional<Match> group = findPattern(u"{(...)}")(buffer.rm);
            group && group->remainder.isEmpty())
            out = parse(group->text(), u"pu");
        else
            out.push_back(typed(QStringLiteral("rm"), buffer.rm));
    }
    buffer = {};
    return out;
}
// mhchem's thousands separators in a number's integer part (output-0) and its fraction (output-o).
Items groupedDigits(Buffer& buffer, bool fraction) {
    // The copy must precede the reset, which wipes the collected text.
    const QString digits = buffer.text;
    buffer = {};
    Items out;
    // Up to four digits stay together, so 1234 gets no separator while 12345 does.
    if (digits.size() <= 4)
        return one(literal(digits));
    if (fraction) {
        qsizetype i = 0;
        // Groups are counted from the decimal point rightwards: 1234567 gives 123, 456 and 7.
        // Stopping three short leaves one to three digits for the last group, so no separator ends
        // the number.
        for (; i < digits.size() - 3; i += 3) {
            out.push_back(literal(digits.mid(i, 3)));
            out.push_back(typed(QStringLiteral("1000 separator")));
        }
        out.push_back(literal(digits.mid(i)));
        return out;
    }
    qsizetype first = digits.size() % 3;
    // A length divisible by three would leave nothing for the leading group, so that group takes
    // three digits.
    if (first == 0)
        first = 3;
    // Groups are cut from the right and the list is turned round at the end: for 1234567 the loop
    // takes 567 and 234, then 1 is added, and the result reads 1, 234, 567 with separators
    // between.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) {
        out.push_back(literal(digits.mid(i, 3)));
        out.push_back(typed(QStringLiteral("1000 separator")));
    }
    out.push_back(literal(digits.left(first)));
    std::reverse(out.begin(), out.end());
    return out;
}

struct NamedAction {
    const char16_t* name;
    Action action;
};

// Field setters, one per buffer field mhchem's generic actions name.
#define MHCHEM_SETTER(field)                                                                                 \
    [](Buffer& buffer, const Match& m, const QString&) { return addTo(buffer.field, m); }

// Searched after the machine's own table. There is no output entry here, so a machine whose rows
// name that action needs its own.
const NamedAction genericActions[] = {
    {u"a=", MHCHEM_SETTER(a)},
    {u"b=", MHCHEM_SETTER(b)},
    {u"p=", MHCHEM_SETTER(p)},
    {u"o=", MHCHEM_SETTER(o)},
    {u"q=", MHCHEM_SETTER(q)},
    {u"d=", MHCHEM_SETTER(d)},
    {u"rm=", MHCHEM_SETTER(rm)},
    {u"text=", MHCHEM_SETTER(text)},
    {u"insert", insert},
    {u"insert+p1", insertP1},
    {u"copy", copy},
    {u"rm", roman},
    {u"text", text},
    {u"{text}", bracedText},
    {u"tex-math", texMath},
    {u"tex-math tight", texMathTight},
    {u"bond", bond},
    {u"color0-output", color0},
    {u"ce", chemistry},
    {u"1/2", fraction},
    {u"9,9", decimal},
};

// Buffer assignments of the ce machine.
#define MHCHEM_ASSIGN(field)                                                                                 \
    [](Buffer& buffer, const Match& m, const QString&) {                                                     \
        buffer.field = joined(m);                                                                            \
        return Items{};                                                                                      \
    }
// Runs one statement on the buffer and ignores both the match and the option. The lambda captures
// nothing, so it converts to an Action.
#define MHCHEM_FLAG(statement)                                                                               \
    [](Buffer& buffer, const Match&, const QString&) {                                                       \
        statement;                                                                                           \
        return Items{};                                                                                      \
    }

// The arrow fields are assigned, so a second match replaces the first, while the setters of the
// generic table append. The parenthesis counters decide the kind of comma.
const NamedAction ceActions[] = {
    {u"o after d", oAfterD},
    {u"d= kv", dKv},
    {u"charge or bond", chargeOrBond},
    {u"- after o/d", hyphenAfter},
    {u"a to o", aToO},
    {u"sb=true", MHCHEM_FLAG(buffer.sb = true)},
    {u"sb=false", MHCHEM_FLAG(buffer.sb = false)},
    {u"beginsWithBond=true", MHCHEM_FLAG(buffer.beginsWithBond = true)},
    {u"beginsWithBond=false", MHCHEM_FLAG(buffer.beginsWithBond = false)},
    {u"parenthesisLevel++", MHCHEM_FLAG(++buffer.parenthesisLevel)},
    {u"parenthesisLevel--", MHCHEM_FLAG(--buffer.parenthesisLevel)},
    {u"state of aggregation", stateOfAggregation},
    {u"comma", comma},
    {u"output", output},
    {u"oxidation-output", oxidationOutput},
    {u"frac-output", twoPartsOutput<fracCe>},
    {u"overset-output", twoPartsOutput<overset>},
    {u"underset-output", twoPartsOutput<underset>},
    {u"underbrace-output", twoPartsOutput<underbrace>},
    {u"color-output", colorOutput<ceMachine>},
    {u"r=", MHCHEM_ASSIGN(r)},
    {u"rdt=", MHCHEM_ASSIGN(rdt)},
    {u"rd=", MHCHEM_ASSIGN(rd)},
    {u"rqt=", MHCHEM_ASSIGN(rqt)},
    {u"rq=", MHCHEM_ASSIGN(rq)},
    {u"operator", operatorItem},
};

const NamedAction textActions[] = {{u"output", textOutput}};
// The same action name as in the ce table yields another item type here, since a state of
// aggregation can stand in a subscript too.
const NamedAction pqActions[] = {
    {u"state of aggregation",
     [](Buffer&, const Match& m, const QString&) {
         Item item = typed(QStringLiteral("state of aggregation subscript"));
         item.p1 = parse(joined(m), u"o");
         return one(std::move(item));
     }},
    {u"color-output", colorOutput<pqMachine>},
};
const NamedAction bdActions[] = {{u"color-output", colorOutput<bdMachine>}};
const NamedAction oxidationActions[] = {{u"roman-numeral", romanNumeral}};
const NamedAction texMathActions[] = {{u"output", texMathOutput}};
// Differs from the tex-math table by the operator action alone; both collect in o and share the
// output.
const NamedAction texMathTightActions[] = {{u"tight operator", tightOperator}, {u"output", texMathOutput}};
const NamedAction decimalActions[] = {{u"comma", commaDecimal}};
const NamedAction unitsActions[] = {
    {u"enumber", scientificNumber}, {u"number^", raisedNumber},  {u"space", unitsSpace},
    {u"output", unitsOutput},       {u"operator", operatorItem},
};
const NamedAction units2Actions[] = {
    {u"cdot", tightCdot},
    {u"^(-1)", power},
    {u"space", units2Space},
    {u"output", units2Output},
};
const NamedAction unitsDecimalActions[] = {
    {u"comma", commaDecimal},
    {u"output-0", [](Buffer& buffer, const Match&, const QString&) { return groupedDigits(buffer, false); }},
    {u"output-o", [](Buffer& buffer, const Match&, const QString&) { return groupedDigits(buffer, true); }},
};

// Machines without a branch here, such as a and o, get an empty span and rely on the generic
// actions.
std::span<const NamedAction> ownActions(QStringView machine) {
    if (machine == u"ce")
        return ceActions;
    if (machine == u"text")
        return textActions;
    if (machine == u"pq")
        return pqActions;
    if (machine == u"bd")
        return bdActions;
    if (machine == u"oxidation")
        return oxidationActions;
    if (machine == u"tex-math")
        return texMathActions;
    if (machine == u"tex-math tight")
        return texMathTightActions;
    if (machine == u"9,9")
        return decimalActions;
    if (machine == u"pu")
        return unitsActions;
    if (machine == u"pu-2")
        return units2Actions;
    if (machine == u"pu-9,9")
        return unitsDecimalActions;
    return {};
}

// A machine's own action of that name, else the generic one.
Action findAction(QStringView machine, QStringView name) {
    // The order matters, because the first hit wins: comma, for example, means one function in ce
    // and another in 9,9. An unknown name gives null, which machines() asserts against.
    for (const std::span<const NamedAction> table :
         {ownActions(machine), std::span<const NamedAction>(genericActions)})
        for (const NamedAction& action : table)
            if (name == QStringView(action.name))
                return action.action;
    return nullptr;
}

struct Step {
    Action action;
    QString option;
};
// The table row with its names resolved, so that parse calls patterns and actions directly. An
// empty nextState means staying in the current state.
struct Transition {
    Pattern pattern;
    std::vector<Step> steps;
    QString nextState;
    bool revisit;
    bool toContinue;
};
struct Machine {
    QHash<QString, std::vector<Transition>> states;
};

const std::vector<MachineTable>& machineTables() {
    // The included text is the body of this initializer, so it must consist of table rows. The
    // list is built once, on the first call.
    static const std::vector<MachineTable> tables = {
#include "math/tex/MhchemMachines.inc"
    };
    return tables;
}

// The machines with their patterns and actions looked up once.
const QHash<QString, Machine>& machines() {
    static const QHash<QString, Machine> all = [] {
        QHash<QString, Machine> built;
        for (const MachineTable& table : machineTables()) {
            Machine& machine = built[QString::fromUtf16(table.name)];
            for (const StateTable& state : table.states) {
                // The rows keep their table order, which parse depends on because it tries them
                // from first to last.
                std::vector<Transition>& transitions = machine.states[QString::fromUtf16(state.state)];
                for (const TransitionEntry& t : state.transitions) {
                    Transition transition{findPattern(QStringView(t.pattern)),
                                          {},
                                          t.nextState ? QString::fromUtf16(t.nextState) : QString(),
                                          t.revisit,
                                          t.toContinue};
                    // These checks work in debug builds only. They run for the entire table on
                    // first use, so a misspelled pattern or action name shows up at once and not
                    // when some formula happens to reach it.
                    Q_ASSERT(transition.pattern);
                    for (const ActionEntry& a : t.actions) {
                        const Action action = findAction(QStringView(table.name), QStringView(a.type));
                        Q_ASSERT(action);
                        transition.steps.push_back(
                            {action, a.option ? QString::fromUtf16(a.option) : QString()});
                    }
                    transitions.push_back(std::move(transition));
                }
            }
        }
        return built;
    }();
    return all;
}

} // namespace

Items parse(QString input, QStringView machineName) {
    // Lets callers pass absent fields without a test. The machine does not run at all, so even its
    // actions for the end of input are skipped.
    if (input.isEmpty())
        return {};
    static const QRegularExpression dashes(QStringLiteral("[\u2212\u2013\u2014\u2010]"));
    input.replace(u'\n', u' ');
    // Minus sign, dashes and the Unicode hyphen become one character, and an ellipsis becomes
    // three dots, so the patterns have a single form to match.
    input.replace(dashes, QStringLiteral("-"));
    input.replace(QChar(0x2026), QStringLiteral("..."));
    // Neither lookup is checked: the name must be that of a table, and the table must have a state
    // called *.
    const Machine& machine = *machines().find(machineName.toString());
    const std::vector<Transition>& anyState = *machine.states.find(QStringLiteral("*"));
    QString state = QStringLiteral("0");
    // Local to the call, so the nested parses started by actions cannot disturb the entity being
    // collected here.
    Buffer buffer;
    Items out;
    QString lastInput;
    int watchdog = 10;
    bool first = true;
    for (;;) {
        // The counter restarts whenever the input has changed since the previous round. Rounds
        // that only switch state are legal but limited: ten in a row on the same input bring it to
        // 0.
        if (first || lastInput != input) {
            watchdog = 10;
            lastInput = input;
            first = false;
        } else {
            --watchdog;
        }
        const auto found = machine.states.constFind(state);
        // A state without rows of its own uses those of *.
        const std::vector<Transition>& transitions = found != machine.states.constEnd() ? *found : anyState;
        for (const Transition& transition : transitions) {
            const std::optional<Match> m = transition.pattern(input);
            if (!m)
                continue;
            // Actions run before the state changes and before the text is consumed, and their
            // items are added in the order of the steps.
            for (const Step& step : transition.steps)
                append(out, step.action(buffer, *m, step.option));
            if (!transition.nextState.isEmpty())
                state = transition.nextState;
            // Tested after a match and not at the top of the loop, so once the text is used up
            // another round runs on the empty string. That is where a row matching the end can
            // write what is still in the buffer.
            if (input.isEmpty())
                return out;
            if (!transition.revisit)
                input = m->remainder;
            // Going on uses the rest of the same list with the shortened input, even if the state
            // has just changed; the new state's rows apply from the next round.
            if (!transition.toContinue)
                break;
        }
        // Checked after the rows were tried, so the last round can still finish. It also ends the
        // loop when no row matches, since the input then stays the same.
        if (watchdog <= 0)
            throw Failure{QStringLiteral("MhchemBugU,mhchem bug U. Please report.")};
    }
}

} // namespace noravi::math::tex::mhchem
