// mhchem's \ce for the common shapes of reaction equations, written to give exactly the TeX mhchem's
// state machine gives for them. The recogniser is deliberately narrow: whatever it is not sure of
// (other operators, fractions, Greek letters, escapes to math, commas, dots, oxidation states…) is
// refused, and mhchem expands it.
#include "math/tex/ChemistryTex.h"

#include <vector>

namespace noravi::math::tex {
namespace {

// Turns one chemical equation into a TeX string, or gives nothing as soon as some part of it is
// not recognised. chemistryToTex cuts the source into words, then reads a formula where one is due
// and otherwise a plus, a precipitate or gas mark, or an arrow. Arrow labels go back through the
// same formula reader, so a label and a reactant follow the same rules. A refusal in a helper
// travels up as an empty optional and drops the whole equation, so partial output never reaches
// the caller.
bool isUpper(QChar c) {
    return c >= u'A' && c <= u'Z';
}
bool isLower(QChar c) {
    return c >= u'a' && c <= u'z';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isLetter(QChar c) {
    return isUpper(c) || isLower(c);
}

// The subscript hangs on an empty box as high as an X instead of on the preceding text, so counts
// sit at one depth whatever comes before them. "H2" ends up as
// \mathrm{H}{\vphantom{X}}_{\smash[t]{2}}.
void appendSubscript(QString& out, QStringView count) {
    out += QLatin1String("{\\vphantom{X}}_{\\smash[t]{");
    out += count;
    out += QLatin1String("}}");
}

// The charge gets a box of its own too, so after a count it is set to the right of the subscript,
// not stacked above it: in "SO4^2-" the 4 and the 2- belong to two different bases.
void appendSuperscript(QString& out, QStringView charge) {
    out += QLatin1String("{\\vphantom{X}}^{");
    out += charge;
    out += u'}';
}

// A state of aggregation closing a formula: "(aq)", "(s)".
bool isState(QStringView rest) {
    // Three to five characters means one to three letters between the parentheses. The size test
    // has to stay first, because front and back need a view that is not empty.
    if (rest.size() < 3 || rest.size() > 5 || rest.front() != u'(' || rest.back() != u')')
        return false;
    for (const QChar c : rest.sliced(1, rest.size() - 2))
        if (!isLower(c))
            return false;
    return true;
}

// A charge closing a formula, or standing before its state.
bool endsCharge(QStringView rest) {
    // The view passed in is all that is left of the word after the sign, so a state counts here
    // just when nothing follows it.
    return rest.isEmpty() || isState(rest);
}

// The digits, optionally signed, of `_{…}`, `_…`: the count mhchem subscripts as written.
qsizetype signedDigits(QStringView text) {
    // Gives the length of the prefix that matches, not its value: 3 for "-12}".
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const qsizetype digits = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    // A sign with no digit after it gives 0, which the callers take as a refusal.
    return i > digits ? i : 0;
}

// A charge as `^` writes it: optional digits and a sign.
bool isCharge(QStringView text) {
    // The sign comes last: "3-" and a bare "+" pass, "-3" does not.
    if (text.isEmpty() || (text.back() != u'+' && text.back() != u'-'))
        return false;
    for (const QChar c : text.first(text.size() - 1))
        if (!isDigit(c))
            return false;
    return true;
}

// What formula read last, which decides what may come next. After Charge nothing but a state is
// accepted, and State ends the word.
enum class Last { Start, Letters, Count, Open, Close, Charge, Bond, State };

// One formula without spaces: "2H2O", "[Fe(CN)6]^3-", "Na+(aq)", "CH3-CH3", and the lowercase words
// of labels ("catalizador", "k_1", "e-").
std::optional<QString> formula(QStringView word, bool allowAmount) {
    // One pass from left to right: i is the next character to read, and the branches below either
    // consume something and set last, or refuse the word.
    QString out;
    qsizetype i = 0;
    const qsizetype n = word.size();
    // Without allowAmount a leading digit reaches the loop, where it is refused because no letters
    // or closing bracket precede it.
    if (allowAmount && n > 0 && isDigit(word[0])) {
        while (i < n && isDigit(word[i]))
            ++i;
        // Electrons are the one lowercase formula a coefficient takes here.
        const bool electrons = word.sliced(i) == u"e-";
        // A bare number is refused, and so is a coefficient before a bracket, as in "2(OH)".
        if (i == n || (!isUpper(word[i]) && !electrons))
            return std::nullopt;
        out += word.first(i);
        out += QLatin1String("\\,");
        // "2e-" is written out whole here because the loop would refuse it: its lowercase letter
        // does not start at position 0.
        if (electrons)
            return out + QLatin1String("\\mathrm{e}{\\vphantom{X}}^{-}");
    }
    Last last = Last::Start;
    // Brackets still open, innermost last, so that a closing one can be matched by kind.
    std::vector<QChar> open;
    // Tells whether the latest run of letters began in lowercase. It stays set past the run, to
    // keep digits and bonds from following such a word.
    bool lowercaseRun = false;
    while (i < n) {
        const QChar c = word[i];
        const bool afterAtom = last == Last::Letters || last == Last::Count || last == Last::Close;
        if (isLetter(c)) {
            if (last != Last::Start && last != Last::Open && last != Last::Count && last != Last::Close &&
                last != Last::Bond)
                return std::nullopt;
            if (last == Last::Count && !isUpper(c))
                return std::nullopt;
            const qsizetype start = i;
            // Neighbouring element symbols are not told apart: "NaCl" becomes a single
            // \mathrm{NaCl}, while "CH3COOH" is split by its count into CH and COOH.
            while (i < n && isLetter(word[i]))
                ++i;
            const QStringView run = word.sliced(start, i - start);
            lowercaseRun = isLower(run.front());
            if (lowercaseRun) {
                // A lowercase word may be an amount, an orbital or a unit to mhchem: only whole words.
                if (start != 0 || last != Last::Start)
                    return std::nullopt;
                // Mixed case such as "pH" is refused here.
                for (const QChar letter : run)
                    if (!isLower(letter))
                        return std::nullopt;
                // A single lowercase letter needs an index or a sign after it: "k_1" and "e-"
                // pass, "x" alone does not.
                if (run.size() == 1 && (i == n || (word[i] != u'_' && word[i] != u'-' && word[i] != u'+')))
                    return std::nullopt;
            }
            // A square bracket may follow a count but not letters: "K4[Fe(CN)6]" is accepted,
            // "K[Fe(CN)6]" is refused.
            if (i < n && word[i] == u'[')
                return std::nullopt;
            out += QLatin1String("\\mathrm{");
            out += run;
            out += u'}';
            last = Last::Letters;
        } else if (isDigit(c)) {
            // "k1" stops here, since a lowercase word takes its number through an underscore only.
            if ((last != Last::Letters && last != Last::Close) || lowercaseRun)
                return std::nullopt;
            const qsizetype start = i;
            while (i < n && isDigit(word[i]))
                ++i;
            appendSubscript(out, word.sliced(start, i - start));
            last = Last::Count;
        } else if (c == u'_') {
            // Count is missing from the accepted states, so one atom cannot carry two subscripts,
            // as in "H2_3".
            if (last != Last::Letters && last != Last::Close)
                return std::nullopt;
            ++i;
            QStringView count;
            // mhchem sets an index "i" (inorganic phosphate, P_i) upright.
            const bool index = word.sliced(i).startsWith(u"{i}") ||
                               (i < n && word[i] == u'i' && (i + 1 == n || !isLower(word[i + 1])));
            if (index) {
                // Steps over "i" or over "{i}". Either match guarantees that word[i] exists.
                i += word[i] == u'i' ? 1 : 3;
                out += QLatin1String("{\\vphantom{X}}_{\\smash[t]{\\mathrm{i}}}");
                last = Last::Count;
                continue;
            }
            if (i < n && word[i] == u'{') {
                const qsizetype length = signedDigits(word.sliced(i + 1));
                // The bound is tested before the closing brace is read, so "_{12" is refused
                // without reading past the end.
                if (length == 0 || i + 1 + length >= n || word[i + 1 + length] != u'}')
                    return std::nullopt;
                count = word.sliced(i + 1, length);
                // The digits plus the two braces: 4 characters for "{12}".
                i += length + 2;
            } else {
                const qsizetype length = signedDigits(word.sliced(i));
                if (length == 0)
                    return std::nullopt;
                count = word.sliced(i, length);
                i += length;
            }
            appendSubscript(out, count);
            last = Last::Count;
        } else if (c == u'(' && isState(word.sliced(i))) {
            // This branch stands before the one for brackets because both begin with "(". The
            // lowercase content tells "(aq)" from "(OH)".
            if (!afterAtom && last != Last::Charge)
                return std::nullopt;
            out += QLatin1String("\\mskip2mu (\\mathrm{");
            // isState has matched everything up to the end of the word, so n - i - 2 is the text
            // between the parentheses, 2 characters for "(aq)".
            out += word.sliced(i + 1, n - i - 2);
            out += QLatin1String("})");
            i = n;
            last = Last::State;
        } else if (c == u'(' || c == u'[') {
            if (last == Last::Charge || last == Last::Bond || (c == u'[' && last == Last::Letters))
                return std::nullopt;
            // An uppercase letter must follow, which rules out empty brackets, a number in first
            // place and a bracket opened directly inside another.
            if (i + 1 >= n || !isUpper(word[i + 1]))
                return std::nullopt;
            open.push_back(c);
            out += c;
            ++i;
            last = Last::Open;
        } else if (c == u')' || c == u']') {
            // Close is not accepted before a closing bracket: "[Fe(CN)6]" passes because the 6
            // stands between ")" and "]", "[Fe(CO)]" does not.
            if (open.empty() || open.back() != (c == u')' ? u'(' : u'[') ||
                (last != Last::Letters && last != Last::Count))
                return std::nullopt;
            open.pop_back();
            out += c;
            ++i;
            last = Last::Close;
        } else if ((c == u'+' || c == u'-') && endsCharge(word.sliced(i + 1))) {
            // Charge or bond is settled by what follows the sign. In "Na+(aq)" a state follows, so
            // this is a charge; in "CH3-CH3" it is "CH3", so the word falls through to the bond
            // branch. A charge with digits needs the "^" form, since digits before a bare sign
            // have already been read as a count.
            if (!afterAtom)
                return std::nullopt;
            appendSuperscript(out, word.sliced(i, 1));
            ++i;
            last = Last::Charge;
        } else if (c == u'^') {
            if (!afterAtom)
                return std::nullopt;
            ++i;
            qsizetype end = i;
            QStringView charge;
            if (i < n && word[i] == u'{') {
                end = word.indexOf(u'}', i);
                if (end < 0)
                    return std::nullopt;
                charge = word.sliced(i + 1, end - i - 1);
                ++end;
            } else {
                // Takes the digits and then one more character of whatever kind; isCharge decides
                // afterwards whether that was a sign.
                while (end < n && isDigit(word[end]))
                    ++end;
                if (end < n)
                    ++end;
                charge = word.sliced(i, end - i);
            }
            // A charge inside brackets is refused as well, because the closing bracket after it is
            // neither the end nor a state.
            if (!isCharge(charge) || !endsCharge(word.sliced(end)))
                return std::nullopt;
            appendSuperscript(out, charge);
            i = end;
            last = Last::Charge;
        } else if ((c == u'-' || c == u'=' || (c == u'#' && last == Last::Letters)) && afterAtom &&
                   !lowercaseRun && i + 1 < n && isUpper(word[i + 1])) {
            // The braces make the sign an ordinary symbol for TeX, without the space it puts
            // around an operator or a relation. "HC#CH" becomes \mathrm{HC}{\equiv}\mathrm{CH}.
            out += c == u'-'   ? QLatin1String("{-}")
                   : c == u'=' ? QLatin1String("{=}")
                               : QLatin1String("{\\equiv}");
            ++i;
            last = Last::Bond;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a word whose brackets are not all closed, such as "Ca(OH", and an empty one.
    if (!open.empty() || last == Last::Start || last == Last::Open || last == Last::Bond)
        return std::nullopt;
    return out;
}

// An arrow as typed, kept in UTF-16 to compare directly with the words, and the TeX command that
// draws it.
struct Arrow {
    const char16_t* text;
    const char* command;
};
// Longest first, so that "<=>>" is not read as "<=>".
const Arrow arrows[] = {
    {u"<-->", "\\xrightleftarrows"}, {u"<=>>", "\\xrightequilibrium"}, {u"<<=>", "\\xleftequilibrium"},
    {u"<->", "\\xleftrightarrow"},   {u"<=>", "\\xrightleftharpoons"}, {u"->", "\\xrightarrow"},
    {u"<-", "\\xleftarrow"},
};

// An arrow's label: text as `\text{…}`, or one formula or word.
std::optional<QString> label(QStringView text) {
    if (text.startsWith(u"\\text{") && text.endsWith(u'}')) {
        // The opening takes 6 characters and the closing brace 1. A text that passes both tests
        // has at least 7, so the length cannot be negative.
        const QStringView inner = text.sliced(6, text.size() - 7);
        // The label is handed on as written, so characters with a meaning of their own in TeX
        // refuse it.
        for (const QChar c : inner)
            if (c == u'{' || c == u'}' || c == u'\\' || c == u'$' || c == u'^' || c == u'_' || c == u'%' ||
                c == u'~' || c == u'&' || c == u'#' || c == u'-' || c == u'\'' || c == u'`')
                return std::nullopt;
        return text.toString();
    }
    // formula accepts no spaces, so a label of several words has to come as \text{…}.
    return formula(text, true);
}

// A reaction arrow with up to two labels in brackets, above then below.
std::optional<QString> arrow(QStringView word) {
    const Arrow* found = nullptr;
    for (const Arrow& candidate : arrows)
        if (word.startsWith(QStringView(candidate.text))) {
            found = &candidate;
            break;
        }
    if (!found)
        return std::nullopt;
    QStringView rest = word.sliced(QStringView(found->text).size());
    QString labels[2];
    // At most two labels are taken. A third leaves rest non-empty, and the arrow is refused below.
    for (QString& text : labels) {
        if (rest.isEmpty())
            break;
        if (rest.front() != u'[')
            return std::nullopt;
        // The first "]" ends the label, so a complex in square brackets is cut short and then
        // refused by formula as unclosed.
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        const QStringView content = rest.sliced(1, close - 1);
        if (!content.isEmpty()) {
            const std::optional<QString> tex = label(content);
            if (!tex)
                return std::nullopt;
            text = *tex;
        }
        rest = rest.sliced(close + 1);
    }
    if (!rest.isEmpty())
        return std::nullopt;
    QString out = QLatin1String(found->command);
    // The label below is TeX's optional argument and comes first. Its inner braces are needed
    // because a subscript writes \smash[t], whose "]" would otherwise end the argument early.
    // "->[][heat]" gives \xrightarrow[{\mathrm{heat}}]{}.
    if (!labels[1].isEmpty())
        out += QLatin1String("[{") + labels[1] + QLatin1String("}]");
    out += u'{' + labels[0] + u'}';
    return out;
}

// The words of the equation: spaces separate them, except inside an arrow's brackets.
std::optional<std::vector<QStringView>> words(QStringView source) {
    // The words are views into source, not copies; chemistryToTex relies on their positions there
    // to measure the gap between two of them.
    std::vector<QStringView> result;
    qsizetype i = 0;
    const qsizetype n = source.size();
    while (i < n) {
        if (source[i] == u' ') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // Inside square brackets spaces do not separate, so "->[\text{on heating}]" stays one
        // word.
        int depth = 0;
        while (i < n && (depth > 0 || source[i] != u' ')) {
            if (source[i] == u'[')
                ++depth;
            else if (source[i] == u']' && --depth < 0)
                return std::nullopt;
            ++i;
        }
        // The source ended inside a bracket.
        if (depth != 0)
            return std::nullopt;
        result.push_back(source.sliced(start, i - start));
    }
    return result;
}

bool isAllDigits(QStringView word) {
    for (const QChar c : word)
        if (!isDigit(c))
            return false;
    return !word.isEmpty();
}

} // namespace

// An empty optional leaves the equation to mhchem, whereas blank input is a success with an empty
// string.
std::optional<QString> chemistryToTex(QStringView source) {
    // mhchem first rewrites dashes and the ellipsis character: input with them is left to it.
    for (const QChar c : source)
        if (c.unicode() < 0x20 || c == u'\u2212' || c == u'\u2013' || c == u'\u2014' || c == u'\u2010' ||
            c == u'\u2026')
            return std::nullopt;
    // Control characters, tabs and line breaks among them, have been refused by now, so the space
    // is the one separator words has to know.
    const std::optional<std::vector<QStringView>> list = words(source);
    if (!list)
        return std::nullopt;
    QString out;
    // Formulas and the arrows and pluses between them strictly alternate.
    bool expectFormula = true;
    for (size_t w = 0; w < list->size(); ++w) {
        const QStringView word = (*list)[w];
        if (expectFormula) {
            std::optional<QString> tex;
            // A coefficient written apart from its formula, by one space (more is a wider space to mhchem).
            if (isAllDigits(word) && w + 1 < list->size() && isUpper((*list)[w + 1].front()) &&
                (*list)[w + 1].data() == word.data() + word.size() + 1) {
                // The addresses can be compared because both words point into source. In "2 H2O"
                // the formula starts at 0 + 1 + 1 = 2. With two spaces it starts at 3, so "2" is
                // read as a formula by itself and refused.
                tex = formula((*list)[w + 1], false);
                if (tex)
                    tex = word.toString() + QLatin1String("\\,") + *tex;
                // The formula's word is used up together with its coefficient.
                ++w;
            } else {
                tex = formula(word, true);
            }
            if (!tex)
                return std::nullopt;
            out += *tex;
            expectFormula = false;
        } else if (word == u"v" || word == u"^") {
            // expectFormula stays false, so a plus or an arrow can still follow the mark. Where a
            // formula is due, "v" goes to formula instead and is refused as a single letter.
            out += word == u"v" ? QLatin1String(" \\downarrow{} ") : QLatin1String(" \\uparrow{} ");
        } else if (word == u"+") {
            // The empty groups give the plus an operand on both sides, so TeX spaces it as a
            // binary operator.
            out += QLatin1String(" {}+{} ");
            expectFormula = true;
        } else if (const std::optional<QString> tex = arrow(word)) {
            out += *tex;
            expectFormula = true;
        } else {
            return std::nullopt;
        }
    }
    // Has to come before the next test, which would refuse blank input because a formula is still
    // expected.
    if (list->empty())
        return QString();
    // The equation ended on a plus or an arrow.
    if (expectFormula)
        return std::nullopt;
    return u'{' + out + u'}';
}

} // namespace noravi::math::tex
