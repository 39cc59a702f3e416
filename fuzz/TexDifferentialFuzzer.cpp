// TeX-shaped input, converted by the native parser and by KaTeX: wherever the native parser takes the
// input, both must give the same MathML tree (under the differential test's normalisation) or the same
// error message. Each input byte picks a fragment from a dictionary of the commands the native parser
// covers, their neighbours it declines, and the characters that break them (chemistry's formulas, charges,
// states and arrows, macro definitions, environments and infix fractions among them); a pick past the
// dictionary adds the next byte as a character. Layout is
// handed the native parser's tree unwritten: read, it must be the tree its markup reads into.

#include "MathmlComparison.h"
#include "math/MathmlReader.h"
#include "math/TexToMathml.h"
#include "math/oracle/KatexOracle.h"
#include "math/tex/NativeTex.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// The position of an entry is part of the input format, since a byte is turned into an index here.
// Inserting or removing an entry anywhere but at the end changes what saved inputs spell. Entries
// are joined with nothing between them, so a bare command can fuse with a letter after it: bytes
// 48 and 0 give "\fracx", one unknown command, while 48, 23, 0, 24, 2 give "\frac{x}2". Some
// entries open a group and leave a later "}" to close it, and several stand here twice, which
// makes them likelier picks.
const char* const fragments[] = {"x",
                                 "y",
                                 "2",
                                 "12",
                                 ".",
                                 ",",
                                 ";",
                                 ":",
                                 "+",
                                 "-",
                                 "=",
                                 "<",
                                 ">",
                                 "(",
                                 ")",
                                 "[",
                                 "]",
                                 "|",
                                 "!",
                                 "/",
                                 "'",
                                 "^",
                                 "_",
                                 "{",
                                 "}",
                                 "{",
                                 "}",
                                 "&",
                                 " ",
                                 "\\hspace{3px}",
                                 "\\pu{",
                                 "°C",
                                 " kJ/mol",
                                 "//",
                                 "1.2e3",
                                 " x 10^",
                                 "12345,678",
                                 "+-",
                                 " s-1",
                                 "\\kern-2pt",
                                 "\\kern{1ex}",
                                 "\\mkern 3 mu",
                                 "\\relax",
                                 "\\enspace",
                                 "é",
                                 "ñ",
                                 "\\mathrm{mL/min}",
                                 "\\text{peso (kg)}",
                                 "\\frac",
                                 "\\dfrac",
                                 "\\tfrac",
                                 "\\cfrac",
                                 "\\binom",
                                 "\\dbinom",
                                 "\\sqrt",
                                 "\\sqrt[3]",
                                 "\\left(",
                                 "\\right)",
                                 "\\left.",
                                 "\\right|",
                                 "\\left\\{",
                                 "\\right\\}",
                                 "\\middle|",
                                 "\\big(",
                                 "\\Bigr]",
                                 "\\biggl\\langle",
                                 "\\text{a b}",
                                 "\\text{presión}",
                                 "\\text{ñ ü ¿?}",
                                 "\\textbf",
                                 "\\textit",
                                 "\\textrm",
                                 "\\texttt",
                                 "\\mathrm{d}",
                                 "\\mathrm",
                                 "\\mathbf",
                                 "\\mathit",
                                 "\\mathcal",
                                 "\\mathbb",
                                 "\\mathsf",
                                 "\\mathfrak",
                                 "\\displaystyle",
                                 "\\textstyle",
                                 "\\scriptstyle",
                                 "\\color{red}",
                                 "\\color{#0a0}",
                                 "\\textcolor{blue}",
                                 "\\textcolor{zz1}",
                                 "\\sum",
                                 "\\prod",
                                 "\\int",
                                 "\\oint",
                                 "\\lim",
                                 "\\ln",
                                 "\\log",
                                 "\\max",
                                 "\\limits",
                                 "\\nolimits",
                                 "\\operatorname{erf}",
                                 "\\operatorname",
                                 "\\operatorname*",
                                 "\\hat",
                                 "\\vec",
                                 "\\bar",
                                 "\\dot",
                                 "\\ddot",
                                 "\\tilde",
                                 "\\,",
                                 "\\;",
                                 "\\:",
                                 "\\!",
                                 "\\quad",
                                 "\\qquad",
                                 "\\ ",
                                 "~",
                                 "\\alpha",
                                 "\\Delta",
                                 "\\infty",
                                 "\\cdot",
                                 "\\times",
                                 "\\approx",
                                 "\\leq",
                                 "\\ge",
                                 "\\to",
                                 "\\rightarrow",
                                 "\\pm",
                                 "\\{",
                                 "\\}",
                                 "\\%",
                                 "\\prime",
                                 "\\partial",
                                 "\\foo",
                                 "\\over",
                                 "\\not",
                                 "\\ce{H2O}",
                                 "\\ce{",
                                 "\\ce",
                                 "\\pu{",
                                 "H2O",
                                 "Na",
                                 "Fe",
                                 "CO3",
                                 "C6H12O6",
                                 "(OH)2",
                                 "[Fe(CN)6]",
                                 "(aq)",
                                 "(aq,$\\infty$)",
                                 "^{II}",
                                 "^{-I}",
                                 "1/2",
                                 "*5H2O",
                                 ".",
                                 "$n$",
                                 "\\bond{",
                                 "->[\\Delta]",
                                 "->T[",
                                 "2s",
                                 "sp3",
                                 "pH",
                                 "\\ca",
                                 "...",
                                 " v",
                                 " ^",
                                 "#",
                                 "\\text{",
                                 "\\color{",
                                 "(s)",
                                 "^2+",
                                 "^{3+}",
                                 "^-",
                                 "e-",
                                 "_i",
                                 "_{-1}",
                                 " + ",
                                 " -> ",
                                 " <=> ",
                                 "<-",
                                 "<->",
                                 "<=>>",
                                 "<-->",
                                 "->[k_1]",
                                 "->[\\text{calor}]",
                                 "[catalizador]",
                                 "[]",
                                 " v",
                                 " ^",
                                 "\\vphantom{X}",
                                 "\\smash[t]",
                                 "\\smash",
                                 "\\mskip2mu",
                                 "\\mkern",
                                 "mu",
                                 "\\pmod",
                                 "\\pmod{n}",
                                 "\\bmod",
                                 "\\boxed",
                                 "\\tbinom",
                                 "\\bigm|",
                                 "\\Bigm",
                                 "\\TeX",
                                 "\\not",
                                 "\\not=",
                                 "\\not\\in",
                                 "\\stackrel",
                                 "\\overset",
                                 "\\underset",
                                 "\\stackrel{?}{=}",
                                 "\\dots",
                                 "\\cdots",
                                 "\\ldots",
                                 "\\dotsb",
                                 "\\dotsi",
                                 "\\dotsc",
                                 "\\int",
                                 "\\times",
                                 "\\}",
                                 "\\right.",
                                 "\\\\",
                                 "\\\\[1ex]",
                                 "\\'",
                                 "\\~",
                                 "\\^",
                                 "\\\"",
                                 "\\c",
                                 "\\v",
                                 "\\textcircled",
                                 "\\i",
                                 "\\text{",
                                 "\\mathbin",
                                 "\\mathrel",
                                 "\\mathopen",
                                 "\\mathchoice",
                                 "\\rm",
                                 "\\allowbreak",
                                 "\\kern0.5em",
                                 "\\kern",
                                 "em",
                                 ".5",
                                 "\\def",
                                 "é",
                                 "°",
                                 "→",
                                 "∑",
                                 "\\lvert",
                                 "\\rvert",
                                 "\\begin{pmatrix}",
                                 "\\end{pmatrix}",
                                 "\\begin{bmatrix}",
                                 "\\end{bmatrix}",
                                 "\\begin{vmatrix}",
                                 "\\end{vmatrix}",
                                 "\\begin{cases}",
                                 "\\end{cases}",
                                 "\\begin{aligned}",
                                 "\\end{aligned}",
                                 "\\begin{gathered}",
                                 "\\end{gathered}",
                                 "\\begin{array}{c|l}",
                                 "\\begin{array}{|r:c|}",
                                 "\\end{array}",
                                 "\\\\",
                                 "\\hline",
                                 "\\cr",
                                 "\\begin{foo}",
                                 "\\end",
                                 "\\right",
                                 "\\left",
                                 "--",
                                 "%",
                                 "\n",
                                 "\\@x",
                                 "\\verb|x|",
                                 "\\$",
                                 "$",
                                 "\\def\\a#1{",
                                 "\\def\\a{",
                                 "\\a",
                                 "#1",
                                 "\\gdef\\b#1.{",
                                 "\\b",
                                 "\\let\\c=",
                                 "\\c",
                                 "\\edef\\a{",
                                 "\\global",
                                 "\\newcommand{\\d}[1]{",
                                 "\\renewcommand\\a{",
                                 "\\d",
                                 "\\over",
                                 "\\choose",
                                 "\\atop",
                                 "\\above1pt",
                                 "\\genfrac(){1pt}{1}",
                                 "\\begin{CD}",
                                 "\\end{CD}",
                                 "@>>>",
                                 "@<a<<",
                                 "@VVV",
                                 "@AxA",
                                 "@=",
                                 "@|",
                                 "@.",
                                 "\\tag{",
                                 "\\tag*{",
                                 "\\nonumber",
                                 "\\begin{align}",
                                 "\\end{align}",
                                 "\\begin{alignat}{2}",
                                 "\\end{alignat}",
                                 "\\begin{alignedat}{1}",
                                 "\\end{alignedat}",
                                 "\\begin{equation}",
                                 "\\end{equation}",
                                 "\\begin{matrix*}[r]",
                                 "\\end{matrix*}",
                                 "\\begin{smallmatrix}",
                                 "\\end{smallmatrix}",
                                 "\\begin{subarray}{l}",
                                 "\\end{subarray}",
                                 "\\substack{",
                                 "\\verb*+a b+",
                                 "\\text{for $",
                                 "\\(",
                                 "\\)",
                                 "---",
                                 "``",
                                 "''",
                                 "²",
                                 "₂",
                                 "ⁱ",
                                 "\\Set{",
                                 "\\Braket{",
                                 "\\set{",
                                 "\\|",
                                 "\\operatorname*{",
                                 "\\limsup",
                                 "\\href{u}{",
                                 "\\url{a%b}",
                                 "\\htmlId{i}{",
                                 "\\includegraphics[width=1em]{f}",
                                 "\\char\"41",
                                 "\\char`",
                                 "\\begingroup",
                                 "\\endgroup",
                                 "\\color{red}",
                                 "\\pmb{",
                                 "\\vcenter{",
                                 "\\hbox{",
                                 "\\overlinesegment{",
                                 "\\hspace*{1em}",
                                 "\\@ifnextchar[{",
                                 "\\noexpand",
                                 "\\expandafter",
                                 "\\dots",
                                 "\\mathinner{",
                                 "∫",
                                 "⨁",
                                 "#"};
// 357 entries at present. The second byte of an escape reaches at most index 510, so up to 510
// entries can all be picked with the single-character case still in reach; beyond that some picks
// could never happen.
constexpr std::size_t fragmentCount = std::size(fragments);
// Bounds the length of the formula, and with it the work both parsers do for one input. A piece
// takes one to three bytes, so at most 144 bytes of an input count and the rest is ignored.
constexpr std::size_t maxPieces = 48;

// Turns the bytes into TeX one piece at a time. The same bytes must always give the same text, or
// a saved failure could not be replayed, so nothing but `data` and the table may decide the
// result. An empty input gives an empty formula, which is still sent through the parsers.
QString texFrom(const std::uint8_t* data, std::size_t size) {
    // Collected as bytes and decoded only at the end, because a single added byte may be just part
    // of a UTF-8 character: 0xC3 and 0xA9 added by two pieces in a row become one "é".
    QByteArray tex;
    std::size_t pieces = 0;
    // `i` counts bytes and `pieces` counts picks. They drift apart because the body moves `i` on
    // by itself for each further byte it uses, so every such step needs its own check against
    // `size`.
    for (std::size_t i = 0; i < size && pieces < maxPieces; ++i, ++pieces) {
        // A byte picks one of the first 255 fragments; 255 lets the next byte pick among the rest, or past
        // them add the byte after it as a character.
        std::size_t pick = data[i];
        if (pick == 255) {
            // A 255 as the very last byte has nothing to choose with, so it adds nothing and the
            // text ends there.
            if (i + 1 == size)
                break;
            // The remainder runs over one value more than the table has entries, and that extra
            // value means "a character". With 357 entries the divisor is 358: a second byte of 0
            // gives 255, "\begin{gathered}"; 101 gives 356, the last entry; 102 gives 357, the
            // character case; 103 wraps round to 0, "x"; and 255 gives 152, "$n$".
            pick = (255 + data[++i]) % (fragmentCount + 1);
        }
        // The bytes 255, 102, 65 end up in the last branch and add "A". If the input stops after
        // the 102, the piece adds nothing. The test against the table's size must come first, as a
        // pick equal to it is one past the last entry.
        if (pick < fragmentCount)
            tex += fragments[pick];
        else if (i + 1 < size)
            tex += static_cast<char>(data[++i]);
    }
    // Added bytes need not form valid UTF-8. The decoder puts replacement characters where they do
    // not, so both parsers are handed a proper QString whatever the input was. The table's own
    // accented letters and symbols rely on the source being compiled with UTF-8 string literals.
    return QString::fromUtf8(tex);
}

} // namespace

// libFuzzer calls this once, before the first input, which puts the application object in place
// before the KaTeX converter is built on first use.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt's JavaScript engine needs an application object. It is never deleted, so it outlasts the
    // converter, which is not deleted either. Qt keeps a reference to the argument count, hence
    // `*argc` and not a local copy. Nothing is painted in this target, so the core application is
    // enough.
    new QCoreApplication(*argc, *argv);
    return 0;
}

// KaTeX's objects live in Qt's JavaScript heap, which LeakSanitizer cannot scan, so it would count them
// lost at exit; this target's leak checks are off (fuzz/fuzz_tex_differential.options turns off the ones
// per input). The native parser's memory is leak-checked by tst_tex_native_katex in the sanitizer tree.
extern "C" int __lsan_is_turned_off() {
    // LeakSanitizer finds this hook by its name and C linkage, so neither may change. Any value
    // but zero turns off its check at exit.
    return 1;
}

// Runs up to two checks on one formula: the native parser's tree against its own markup, then its
// result against KaTeX's. A disagreement aborts, which makes libFuzzer keep the input. Skipped
// inputs return 0 like passing ones, so libFuzzer may still keep them in the corpus for the code
// they reach.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace noravi::math;
    // Built on the first input and shared by all later ones, so the engine is set up once and not
    // for each formula. The comparison therefore counts on each conversion starting afresh: a
    // macro still defined from an earlier input, through "\gdef" for example, would make the
    // answer depend on the order of inputs.
    static KatexOracle* katex = [] {
        auto* oracle = new KatexOracle;
        // A formula that runs past this comes back as an error message, which is recognised below
        // and passed over. A shorter limit would leave more formulas uncompared, and a longer one
        // lets a single slow input hold up the run.
        oracle->setTimeLimit(std::chrono::seconds(8));
        return oracle;
    }();
    // Kept beside `source` for the failure reports, which print this text as it was before the
    // pre-pass. To repeat a failure by hand, the printed formula has to go through that pre-pass
    // again.
    const QString tex = texFrom(data, size);
    // The native parser sees the source KaTeX is given after the pre-pass.
    const QString source = TexToMathml::nativeSource(tex);
    // `text` holds MathML when the status is Converted. For a status that is neither that nor
    // Declined, the code below takes it as an error message to be matched with KaTeX's.
    const tex::NativeConversion native = tex::convertNatively(source);
    // Declining is an allowed answer, not a disagreement. Leaving here also saves the KaTeX run,
    // which would have nothing to be compared with.
    if (native.status == tex::NativeConversion::Status::Declined)
        return 0;
    // This check needs only the native parser, so it comes before KaTeX is asked. It thus also
    // covers formulas whose KaTeX answer is passed over further down, such as those nested too
    // deeply for the script engine.
    if (native.status == tex::NativeConversion::Status::Converted) {
        // The same source is converted a second time, now asking for the tree. The status of this
        // second result is not looked at: `row` is dereferenced on the understanding that the kind
        // of output asked for has no say in whether a formula is accepted.
        const tex::NativeConversion tree = tex::convertNatively(source, tex::NativeOutput::Tree);
        const ReadResult fromTree = readMathml(*tree.row);
        const ReadResult fromMarkup = readMathml(native.text);
        // With two roots the trees are compared by content. Otherwise the errors decide, so two
        // failed reads agree only if they fail with the same message. When just one side has a
        // root, the mismatch shows only because a successful read leaves an error text unlike that
        // of a failed one.
        const bool sameTree = fromTree.root && fromMarkup.root ? *fromTree.root == *fromMarkup.root
                                                               : fromTree.error == fromMarkup.error;
        if (!sameTree) {
            // Printed before the abort, as nothing runs after it; stderr is unbuffered, so the
            // text is out by then. The pointers from qPrintable last only until the end of this
            // statement and must not be stored for later use.
            std::fprintf(stderr, "TeX: %s\nthe tree reads unlike its markup: %s\n", qPrintable(tex),
                         qPrintable(native.text));
            std::abort();
        }
    }
    // Reached for formulas the native parser converted and for those it rejected with an error, so
    // KaTeX is a check on both answers. It gets `source`, the very text the native parser had, so
    // that a difference comes from the parsers and not from their input.
    const TexConversion reference = katex->convert(source);
    // Time and the script engine's stack are limits of KaTeX in Qt's engine, not of its parser: the
    // native parser takes nesting deeper than that stack allows.
    if (reference.text.startsWith(QLatin1String("Formula took too long")) ||
        reference.text.startsWith(QLatin1String("Formula nested too deeply")))
        return 0;
    // Declined has already returned, so false here means that the native parser reported an error.
    const bool nativeOk = native.status == tex::NativeConversion::Status::Converted;
    // A script on the \relax that ends \, or \quad: KaTeX cannot build it, the native parser gives it an
    // empty base as TeX does.
    if (nativeOk && reference.text.contains(QLatin1String("Got group of unknown type: 'internal'")))
        return 0;
    // Both must first agree on whether the formula is valid; if one accepts what the other
    // rejects, the texts are not compared at all. For two successes the markup is normalised
    // before comparing, so differences the normalisation removes do not count. For two errors the
    // messages must match character for character, so any change of wording in the native parser's
    // errors fails here.
    const bool same = nativeOk == reference.ok && (nativeOk ? testing::comparableMathml(native.text) ==
                                                                  testing::comparableMathml(reference.text)
                                                            : native.text == reference.text);
    if (!same) {
        // The texts are printed as they came, not normalised, so some of the differences seen
        // between them may be ones the comparison ignores. If only one parser accepted the
        // formula, one line shows MathML and the other an error message.
        std::fprintf(stderr, "TeX: %s\nnative: %s\nKaTeX:  %s\n", qPrintable(tex), qPrintable(native.text),
                     qPrintable(reference.text));
        std::abort();
    }
    return 0;
}
