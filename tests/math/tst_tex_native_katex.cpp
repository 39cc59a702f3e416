// The native TeX parser against KaTeX on identical strings: every formula of the project's corpora (the
// student corpus, KaTeX's screenshot formulas, the demo server's replies) and a table of faulty input.
// Where the native parser takes a formula it must give KaTeX's MathML tree or KaTeX's error message;
// what it declines goes to KaTeX and is only counted.
#include "MathmlComparison.h"
#include "math/TexToMathml.h"
#include "math/oracle/KatexOracle.h"
#include "math/tex/NativeTex.h"
#ifdef NORAVI_HAVE_DEMO_REPLIES
#include "tools/demo-server/replies/StudyReplies.h"
#endif

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace noravi::math;
using Status = tex::NativeConversion::Status;

namespace {

// The source directory is taken from the environment at run time. A file that cannot be opened
// gives an empty list and not a failure here, because initTestCase checks for that and reports it.
QStringList corpusFormulas(const char* name) {
    QFile file(qEnvironmentVariable("NORAVI_SOURCE_DIR") + QStringLiteral("/tests/math/corpus/") +
               QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList formulas;
    // Trimming only decides whether a line is blank. The formula itself is kept with its outer
    // spaces, so both parsers get the line as it is written.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            formulas << line;
    return formulas;
}

QStringList studentFormulas() {
    return corpusFormulas("students.tex");
}

QStringList screenshotFormulas() {
    QFile file(QStringLiteral(NORAVI_SHARED_MATH_CORPUS "/katex-screenshotter.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList formulas;
    // Expects an array of objects. Text that is not valid JSON gives no entries, which
    // initTestCase catches, while an entry without a tex string adds an empty formula.
    for (const QJsonValue entry : QJsonDocument::fromJson(file.readAll()).array())
        formulas << entry.toObject().value(QStringLiteral("tex")).toString();
    return formulas;
}

QStringList replyFormulas() {
    // Without the demo replies in the build the list stays empty, and the corpus test simply gets
    // no rows from them.
    QStringList formulas;
#ifdef NORAVI_HAVE_DEMO_REPLIES
    using namespace noravi::demo;
    // The display form comes first in the alternation, so that the opening $$ is not tried as an
    // inline delimiter while a display formula matches. A display formula may span lines because
    // the dot matches line breaks. An inline one may contain neither a line break nor a dollar
    // sign. For example, $$a$$ and $b$ gives a, then b.
    static const QRegularExpression math(QStringLiteral(R"(\$\$(.+?)\$\$|\$([^$\n]+?)\$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (const QString& reply :
         {cellBiologyReply(), histologyReply(), embryologyReply(), geneticsReply(), anatomyReply(),
          internalMedicineReply(), clinicalCaseReply(), practiceReply(), comparisonReply(), generalReply()}) {
        auto matches = math.globalMatch(reply);
        while (matches.hasNext()) {
            const auto match = matches.next();
            // One group takes part in each match: the first for display, the second for inline.
            // Spaces and line breaks next to the dollar signs are not part of the formula.
            formulas << (match.hasCaptured(1) ? match.captured(1) : match.captured(2)).trimmed();
        }
    }
#endif
    return formulas;
}

} // namespace

class TexNativeKatexTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void corporaMatchKatex_data();
    void corporaMatchKatex();
    void faultyInputMatchesKatex_data();
    void faultyInputMatchesKatex();
    void halfTypedFormulasAreNative_data();
    void halfTypedFormulasAreNative();
    void macrosMatchKatex_data();
    void macrosMatchKatex();
    void constructsMatchKatex_data();
    void constructsMatchKatex();
    void everyKnownCommandMatchesKatex_data();
    void everyKnownCommandMatchesKatex();
    void everyKatexMacroMatchesKatex_data();
    void everyKatexMacroMatchesKatex();
    void scriptAfterASpaceHasAnEmptyBase_data();
    void scriptAfterASpaceHasAnEmptyBase();
    void studentFormulasAreNative();
    void cleanupTestCase();

private:
    void compare(const QString& tex);
    // KaTeX's answer for `tex`, given the source after the pre-pass as the product gives the native parser.
    TexConversion katexOf(const QString& tex) { return m_katex.convert(TexToMathml::nativeSource(tex)); }
    KatexOracle m_katex;
    int m_native = 0;
    int m_declined = 0;
    // Per corpus: formulas, and those declined for KaTeX.
    QMap<QString, std::pair<int, int>> m_corpora;
};

void TexNativeKatexTest::initTestCase() {
    QVERIFY2(!studentFormulas().isEmpty(), "tests/math/corpus/students.tex is missing (NORAVI_SOURCE_DIR)");
    QVERIFY2(!corpusFormulas("medical.tex").isEmpty(), "tests/math/corpus/medical.tex is missing");
    QVERIFY2(!screenshotFormulas().isEmpty(), NORAVI_SHARED_MATH_CORPUS " is missing");
#ifdef NORAVI_HAVE_DEMO_REPLIES
    QVERIFY(!replyFormulas().isEmpty());
#endif
}

void TexNativeKatexTest::compare(const QString& tex) {
    // The native parser sees the source KaTeX is given after the pre-pass.
    const tex::NativeConversion native = tex::convertNatively(TexToMathml::nativeSource(tex));
    if (native.status == Status::Declined) {
        ++m_declined;
        return;
    }
    ++m_native;
    const TexConversion katex = katexOf(tex);
    const bool nativeOk = native.status == Status::Converted;
    QVERIFY2(nativeOk == katex.ok,
             qPrintable(QStringLiteral("native %1, KaTeX %2").arg(native.text, katex.text)));
    if (nativeOk)
        QCOMPARE(testing::comparableMathml(native.text), testing::comparableMathml(katex.text));
    else
        QCOMPARE(native.text, katex.text);
}

void TexNativeKatexTest::corporaMatchKatex_data() {
    QTest::addColumn<QString>("tex");
    const auto add = [](const char* corpus, const QStringList& formulas) {
        // Rows are numbered from 1 over the formulas kept. Blank lines are skipped, so the number
        // equals the line in the file only when no blank line comes before it.
        for (qsizetype i = 0; i < formulas.size(); ++i)
            QTest::addRow("%s %lld", corpus, static_cast<long long>(i + 1)) << formulas[i];
    };
    add("students", studentFormulas());
    add("medical", corpusFormulas("medical.tex"));
    add("screenshots", screenshotFormulas());
    add("replies", replyFormulas());
}

void TexNativeKatexTest::corporaMatchKatex() {
    QFETCH(QString, tex);
    const int declined = m_declined;
    auto& [formulas, toKatex] = m_corpora[QString::fromLatin1(QTest::currentDataTag()).section(u' ', 0, 0)];
    ++formulas;
    compare(tex);
    toKatex += m_declined - declined;
}

// Errors the native parser reports itself, each with KaTeX's wording and position.
void TexNativeKatexTest::faultyInputMatchesKatex_data() {
    QTest::addColumn<QString>("tex");
    // The input doubles as the row name, so a failure shows the faulty TeX directly.
    for (const char* tex : {"x^",
                            "x_",
                            "x^2^3",
                            "x_1_2",
                            "x'^2^3",
                            "\\frac{1}",
                            "\\frac{1}{",
                            "\\sqrt",
                            "a}",
                            "{a",
                            "\\left( x",
                            "\\left\\foo x\\right)",
                            "x \\right)",
                            "\\left< x \\right?",
                            "\\nolimits",
                            "x\\limits",
                            "\\foo",
                            "\\textcolor{not a colour}{x}",
                            "\\color{#12}x",
                            "\\frac}",
                            "a & b",
                            "\\text{\\sqrt}",
                            "\\operatorname{lim}\\limits_x",
                            "x^{\\frac12}_{}^{}",
                            "\\sqrt[3",
                            "\\big",
                            "\\bigl\\alpha",
                            "\x01",
                            "\\mathrm{",
                            "abcdefghijklmnopqrstuvwxyz ^ ^"})
        QTest::newRow(tex) << QString::fromUtf8(tex);
}

void TexNativeKatexTest::faultyInputMatchesKatex() {
    QFETCH(QString, tex);
    // A row the native parser declines ends in the early return of compare(), so this table does
    // not fix which faults the parser has to take.
    compare(tex);
}

// What a reveal shows of a formula for a step (the first dollar of the closing pair, the "\\r" of
// "\\right", the "\\c" of "\\cdot") is refused natively: KaTeX is not loaded on the window's thread for it.
void TexNativeKatexTest::halfTypedFormulasAreNative_data() {
    QTest::addColumn<QString>("tex");
    for (const char* tex : {"R = \\frac{8\\eta l}{\\pi r^4}\n$", "a $ b", "\\sqrt{x$}", "{a \\(x}", "\\r",
                            "\\left[(P_{GC} - P_{B}) - (\\pi_{GC} - \\pi_{B})\\r", "a \\c ", "\\frac{a}{\\v",
                            "x^{\\u", "\\textcircled"})
        QTest::newRow(tex) << QString::fromUtf8(tex);
}

void TexNativeKatexTest::halfTypedFormulasAreNative() {
    QFETCH(QString, tex);
    const int declined = m_declined;
    compare(tex);
    QCOMPARE(m_declined, declined);
}

// Macros and commands built from others: \ce for the shapes reaction equations have in replies (the rest is
// mhchem's), \pmod, \bmod and \boxed, with the commands and kerns their expansions use. Whatever is taken
// must give the tree KaTeX gives after its own expansion.
void TexNativeKatexTest::macrosMatchKatex_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<bool>("native");
    const struct {
        const char* tex;
        bool native;
    } cases[] = {
        {"\\ce{H2O}", true},
        {"\\ce{HCO3^- + H+ <=> H2CO3 <=> CO2 + H2O}", true},
        {"\\ce{Na+ + Cl- -> NaCl}", true},
        {"\\ce{Ca^2+ + SO4^{2-} -> CaSO4 v}", true},
        {"\\ce{[Fe(CN)6]^3-}", true},
        {"\\ce{K4[Fe(CN)6]}", true},
        {"\\ce{(NH4)2SO4}", true},
        {"\\ce{2H2 + O2 -> 2H2O}", true},
        {"\\ce{2 H2O}", true},
        {"\\ce{NaCl(s) -> Na+(aq) + Cl^-(aq)}", true},
        {"\\ce{CO2(g) + H2O(l)}", true},
        {"\\ce{Fe^{2+}(aq) + 2e- -> Fe(s)}", true},
        {"\\ce{A <- B}", true},
        {"\\ce{A <-> B}", true},
        {"\\ce{A <=>> B}", true},
        {"\\ce{A <<=> B}", true},
        {"\\ce{A <--> B}", true},
        {"\\ce{A ->[catalizador] B}", true},
        {"\\ce{A ->[\\text{enzima}][\\text{calor}] B}", true},
        {"\\ce{A ->[][H2O] B}", true},
        {"\\ce{A ->[\\text{catálisis}] B}", true},
        {"\\ce{E + S <=>[k_1][k_{-1}] ES ->[k_2] E + P}", true},
        {"\\ce{2H2O2 -> 2H2O + O2 ^}", true},
        {"\\ce{CH3-CH3}", true},
        {"\\ce{CH2=CH2}", true},
        {"\\ce{HC#CH}", true},
        {"\\ce{ATP + H2O -> ADP + P_i}", true},
        {"\\ce{  H2O  }", true},
        {"\\ce {H2O}", true},
        {"\\ce H", true},
        {"\\ce{}", true},
        {"\\ce{H2O}^2", true},
        {"\\frac{\\ce{H+}}{\\ce{OH-}}", true},
        {"\\text{agua: } \\ce{H2O}", true},
        // Fractions, Greek letters, commas, isotopes, escapes to math, units: mhchem's.
        {"\\ce{1/2 O2}", true},
        {"\\ce{\\alpha-D-glucosa}", true},
        {"\\ce{H2O, CO2}", true},
        {"\\ce{$x$ H2O}", true},
        {"\\ce{Fe^{II}}", true},
        {"\\ce{A ->[\\Delta] B}", true},
        {"\\ce{Fe^{II}Fe^{III}2O4}", true},
        {"\\ce{Mn^{VII}O4^-}", true},
        {"\\ce{NaOH(aq,$\\infty$)}", true},
        {"\\ce{KCr(SO4)2*12H2O}", true},
        {"\\ce{CuSO4.5H2O}", true},
        {"\\ce{C6H5-CHO}", true},
        {"\\ce{X=Y#Z}", true},
        {"\\ce{A\\bond{-}B\\bond{->}C\\bond{...}D}", true},
        {"\\ce{A\\bond{~}B}", true},
        {"\\ce{x Na(NH4)HPO4 ->[\\Delta] (NaPO3)_x + x NH3 ^ + x H2O}", true},
        {"\\ce{H+ + OH- <=> H2O}", true},
        {"\\ce{NO_x}", true},
        {"\\ce{2s-orbital} \\ce{sp3} \\ce{3d}", true},
        {"\\ce{pH = -\\log[H+]}", true},
        {"\\ce{A ->[$h\\nu$] B}", true},
        {"\\ce{A ->T[luz] B}", true},
        {"\\ce{\\frac{1}{2}H2O}", true},
        {"\\ce{\\text{glucosa} + 6 O2}", true},
        {"\\ce{Hg^2+ ->[I-] HgI2 ->[I-] [Hg^{II}I4]^2-}", true},
        {"\\ce{CO2 + 6 H2O ->[\\text{luz}] C6H12O6 (aq) + 6 O2 (g)}", true},
        {"\\ce{1.5 H2O} \\ce{0,5 NaCl} \\ce{n H2O} \\ce{(2n+1) H2O}", true},
        {"\\ce{Na^+ Cl^{-}} \\ce{H^{+}_{(aq)}}", true},
        {"\\ce{NH4+ + H2O <=> NH3 + H3O+ \\quad K_a = 5.6 \\times 10^{-10}}", true},
        {"\\ce{A + B ~ C} \\ce{A ... B} \\ce{A | B}", true},
        {"\\ce{\\color{red}{H2O}}", true},
        {"\\ce{^{14}C}", true},
        {"\\ce{^{227}_{90}Th+}", true},
        // \pu: mhchem's machines for physical units.
        {"\\pu{123 kJ/mol} + \\pu{123 kJ//mol} + \\pu{37 °C} + \\pu{98,6 °F} + \\pu{37 ^oC}", true},
        {"\\pu{1.2e3 kg} \\pu{1,2 x 10^3 m/s} \\pu{3 x 10^8 m.s-1} \\pu{1 \\cdot 10^{5} Pa} \\pu{1E5}", true},
        {"\\pu{12345.67891 mL} \\pu{1 000 m} \\pu{.5 m} \\pu{1.} \\pu{-273.15 °C}", true},
        {"\\pu{8.314 J K-1 mol-1} \\pu{9.81 m s^-2} \\pu{1 mL*min-1} \\pu{70 kg m2 s-2} \\pu{1 m^{2}}", true},
        {"\\pu{+-3 \\%} \\pu{12 \\pm 3 mm} \\pu{-5 \\approx 3} \\pu{1 = 2} \\pu{1 <= 2}", true},
        {"\\pu{10^{-3} mol L^{-1}} \\pu{1.5(2) mm} \\pu{2 \\mu g} \\pu{2 {mg}} \\pu{5 (mg)} \\pu{[1] (2)}",
         true},
        {"\\pu{1 kg/(m s)} \\pu{1 m // s // g} \\pu{1 \\frac{a}{b}} \\pu{1 m-} \\pu{1 m^-} \\pu{\\{1\\} m}",
         true},
        {"\\pu{} \\pu{mol} \\pu { 1  m } \\pu1", true},
        {"T = \\pu{310 K} \\quad \\Delta G^{\\circ\\prime} = \\pu{-30.5 kJ/mol}", true},
        {"\\pu{x^2 y_3}", false},
        {"\\pu{$x$ m}", false},
        {"\\pu{a}}", false},
        // Errors around a \ce: KaTeX words them.
        {"\\ce{H2O", false},
        {"\\ce", false},
        {"\\text{\\ce{H2O}}", false},
        {"\\ce{H2O} x^", false},
        // Kerns as mhchem and the pre-pass write them.
        {"\\kern0.5em x \\kern.5em y \\mkern3mu z \\hskip1em w \\mskip1.5mu", true},
        {"\\begin{array}{c|c} a & b \\\\ \\hline c & d \\end{array}", true},
        // Sizes in every unit KaTeX takes, signed, braced, spaced, in scripts; and its errors.
        {"\\kern-1em x", true},
        {"\\kern{1em} x", true},
        {"\\kern 2 em x", true},
        {"\\kern2pt x", true},
        {"\\mkern2mu^2", true},
        {"x^{\\kern1em\\kern1ex\\kern3px\\kern 1cm\\mkern2mu}_{\\kern1pt\\hskip2mm} \\hspace{2mm}", true},
        {"\\hspace{3px} a\\hspace{1em}b \\hspace {-.5in} c\\hspace{ 2 bp }", true},
        {"x_{y_{\\kern1em\\kern1ex\\kern1pt\\mkern9mu}}", true},
        {"a \\kern+.5pc b \\kern12sp c \\kern1dd d \\kern1cc e \\kern1nd f \\kern1nc g \\kern1mm h", true},
        {"\\kern{} x \\kern1e\\alpha", true},
        {"a \\enspace b \\thinspace c \\negthickspace d \\negmedspace e \\medspace f \\thickspace", true},
        {"x^{a\\,b\\quad c}_{d\\;e\\!f} \\text{a\\,b\\quad c}", true},
        {"a\\relax b \\relax", true},
        {"\\kern1zz", true},
        {"\\kern x", true},
        {"\\kern{2}", true},
        {"\\mskip", true},
        {"\\hspace*{1em}", true},
        {"\\hspace{1zz}", false},
        // \pmod and \bmod pick their spacing by style.
        {"a \\equiv b \\pmod{n}", true},
        {"\\pmod n", true},
        {"x^{\\pmod{n}}", true},
        {"\\textstyle a \\equiv b \\pmod{n+1}", true},
        {"a \\bmod n", true},
        {"\\textstyle a \\bmod n", true},
        {"\\scriptstyle a \\bmod n", true},
        {"\\mathchoice{a}{b}{c}{d} \\textstyle \\mathchoice{a}{b}{c}{d}", true},
        {"{\\rm mod} + {\\rm x}y", true},
        {"a \\mathbin{\\star} b \\mathrel{x} \\mathopen{(} c \\mathclose{)} \\mathpunct{,} \\mathord{+}",
         true},
        {"a \\mathbin{x y} b", true},
        {"\\pmod", false},
        // \boxed is a box around display-style math in a text box.
        {"\\boxed{E = mc^2}", true},
        {"\\boxed{\\frac12} + \\boxed{\\ce{H2O}}", true},
        {"\\boxed{\\sum_{i=1}^n i}", true},
        {"x^\\boxed{1}", false},
        {"\\text{\\boxed{x}}", true},
        {"\\boxed", false},
        {"\\boxed{x^}", false},
        {"\\pmod{x^}", true},
        {"\\pmod{x}^", false},
        // The pre-pass's macros, expanded with their arguments as KaTeX expands them.
        {"\\dfrac{a}{b}", true},
        {"\\tfrac12 + \\dbinom{n}{k} - \\tbinom n k", true},
        {"\\dfrac {a+b} {c}^2", true},
        {"RR = \\dfrac{\\dfrac{a}{a+b}}{\\dfrac{c}{c+d}}", true},
        {"x^{\\tfrac{1}{2}} + \\sqrt{\\dfrac{p}{q}}", true},
        {"\\left(\\tfrac{1}{2}\\right)^4", true},
        {"a \\bigm| b \\Bigm\\| c \\biggm/ d \\Biggm\\langle", true},
        {"\\dfrac{a}", false},
        {"\\dfrac", false},
        {"\\dfrac{a}{b", false},
        {"\\text{\\dfrac{a}{b}}", false},
        {"\\dfrac{x^}{2}", false},
        {"\\bigm", false},
        {"\\TeX \\minuso", true},
        // \not lays its solidus over the next character, as KaTeX's MathML builder does.
        {"a \\not= b", true},
        {"\\not\\in A \\not< b \\not\\equiv c \\not\\subset d", true},
        {"\\not xy + \\not 12 + \\not{abc}", true},
        {"\\not", true},
        {"{\\not}=", true},
        {"\\not\\not=", true},
        {"\\mathbf{\\not=}", true},
        {"\\not^2 x", true},
        {"x^\\not", false},
        {"\\text{\\not}", false},
        // \stackrel, \overset, \underset: an operator with a limit, of the base's class.
        {"a \\stackrel{?}{=} b \\stackrel{\\text{def}}{=} c", true},
        {"\\underset{\\min}{f}(x) = \\overset{a}{b}b\\underset{a}{b}b", true},
        {"x\\overset?=1 \\quad \\underset{*}{x}^2 \\overset{+}{\\to} \\overset{!}{+} \\underset{x}{\\ne}",
         true},
        {"\\stackrel{}{} \\overset{a}{}", true},
        {"\\overset{n}{\\frac{a}{b}}", true},
        {"\\stackrel{a}", true},
        {"x^\\stackrel{a}{b}", false},
        // amsmath's \dots picks its dots by the token after it, with a thin space before a closing one.
        {"R_1 + R_2 + \\dots + R_n", true},
        {"1, 2, \\dots, n", true},
        {"x_1 \\dots x_n \\dots", true},
        {"a + \\cdots + b = \\cdots", true},
        {"f(x_1, \\dots) \\left(1 + \\cdots\\right) \\{a, \\cdots\\}", true},
        {"\\dots\\int f \\dots\\sum \\dots = \\dots\\times \\dots\\alpha \\dots\\mathrel{x}", true},
        {"\\dotsc, \\dotsb \\dotsm \\dotsi \\dotsx \\dotso; \\dotsc;", true},
        {"x^\\cdots + x^{\\dots}", true},
        {"\\dots\\frac12", true},
        {"\\dots\\, \\dots\\dfrac12", true},
        {"\\dots~ \\dots\\not=", true},
        {"\\text{\\dots}", true},
        {"\\begin{array}{l} a \\dots \\\\ \\dots \\end{array} \\dots\\implies \\dots\\quad "
         "\\dots\\def\\a{+}\\a \\dots\\ce{A}",
         true},
        // A line break outside an environment; text accents with their argument, in text and in math.
        {"a+{b\\\\c}+d", true},
        {"a \\\\ b \\\\", true},
        {"\\begin{matrix} {a \\\\ b} & c \\end{matrix}", true},
        {"a \\\\[1ex] b", true},
        {"a \\\\ [1ex] b", true},
        {"a \\\\[2pt] b \\scriptstyle \\\\[1em] c \\\\[1zz]", true},
        {"\\begin{matrix} a \\\\[10pt] b \\\\ [0.5em] c \\end{matrix} \\begin{cases} a \\\\[-1em] b "
         "\\end{cases}",
         true},
        {"\\begin{aligned} a &= b \\\\[1em] \\hline c \\end{aligned}", true},
        {"x \\boldsymbol{\\to} y \\boldsymbol{+} z \\bm{=} \\boldsymbol{{+}x}", true},
        {"x^\\\\", false},
        {"\\text{a\\\\b}", true},
        {"\\text{\\'{a} \\'e \\~n \\^{o} \\`a \\\"u \\c{c} \\v{s} \\H{o} \\u{a} \\={a} \\.{z} \\r{a}}", true},
        {"\\text{\\'\\i \\^\\j \\textcircled{a}}", true},
        {"\\'a + \\~{n}^2 + \\text{\\'{}}", true},
        {"\\textbf{\\'{a}} \\textit{\\~n}", true},
        {"\\text{\\'}", true},
        {"x^\\'a", false},
        // Everyday notation of replies: accented letters in text, in \mathrm and in math, slashes in \mathrm.
        {"\\mathrm{mL/min} + \\mathrm{mg/dL} \\cdot \\mathrm{kg/m^2}", true},
        {"\\text{peso (kg)} / \\text{talla (m)}^2", true},
        {"\\text{Presión ü ç à è ô ã å ř ő}", true},
        {"\\mathrm{Péptido\\ señal} + \\mathrm{á} + \\mathbf{Ñ}", true},
        {"é + ñ^2 + \\frac{ü}{ç}", true},
        {"\\text{e\u0301 i\u0301} + e\u0301 + i\u0301", true},
        {"\\mathrm{x\\alpha\\Omega\\infty\\%\\#\\{\\}}", true},
        {"\\mathrm{ß} \\mathrm{æ} \\mathrm{\\imath}", true},
        {"\\imath^2 + \\jmath_k \\hat\\imath", true},
        {"a\\mathop+b\\mathop{\\delta}\\limits_x^y \\mathrel{\\mathop{:}}=c", true},
        {"x\\phantom{y^2}z \\hphantom{ab} \\text{a\\phantom{b}c}", true},
        {"ab\\mathllap{f}cd\\mathrlap{g}h\\mathclap{k} \\text{a\\llap{f}c\\rlap{g}h\\clap{k}}", true},
        {"\\raisebox{0.25em}{a} \\raisebox{-.5ex}{b} \\text{\\raisebox{2pt}{b} \\kern1em c}", true},
        {"\\KaTeX \\LaTeX", true},
        {"\\begin{align} a &= 1 & b &= 2 \\\\ 3a &= 3 \\end{align} \\begin{align*} x &= y \\end{align*}",
         true},
        {"\\begin{gather} a=\\frac 1 2 \\\\ e=b+c \\end{gather} \\begin{gather*} a \\end{gather*}", true},
        {"\\begin{split} a &= b+c \\\\ &= d \\end{split}", true},
        {"\\begin{matrix} a & b \\cr c & d \\cr \\hline e \\end{matrix} \\begin{array}{c} 1 \\cr 2 "
         "\\end{array}",
         true},
        {"{\\bf x} {\\it y} {\\sf z} {\\tt w} {\\cal A} \\text{\\bf a \\it b} \\rm r", true},
        {"\\overrightarrow{AB} \\overleftarrow{a} \\Overrightarrow{x} \\overleftrightarrow{AB} "
         "\\overgroup{AB}",
         true},
        {"\\overleftharpoon{ab} \\overrightharpoon{c} \\widehat{ABC} \\widetilde{x}^2 \\widecheck{y}_1",
         true},
        {"\\underleftarrow{AB} \\underrightarrow{x} \\underleftrightarrow{AB} \\undergroup{AB} \\utilde{AB}",
         true},
        {"\\phase{78.2^\\circ} \\angl{n} \\fbox{caja $x$} \\fbox{caja}", true},
        {"\\phase{78.2^\\circ} \\angl{n} \\fbox{caja} \\text{\\fbox{a}}", true},
        {"\\colorbox{red}{rojo} \\fcolorbox{blue}{#ff0}{borde} \\text{\\colorbox{red}{a}} \\colorbox{zz1}{a}",
         true},
        {"\\rule{1em}{0.5em}\\rule[-2pt]{1ex}{2ex} x^{\\rule[3pt]{4mu}{1em}} "
         "\\textcolor{blue}{\\rule{1em}{2em}}",
         true},
        {"\\text{a \\rule{2pt}{1em} b}", true},
        {"\\rule{1em} + \\rule[1zz]{1em}{1em}", true},
        {"{\\tiny a+b}a+b{\\Huge a+b} \\large x \\normalsize y", true},
        {"\\normalsize x {\\scriptstyle \\small y \\kern1em z \\mkern9mu w} \\text{\\footnotesize t "
         "\\kern2pt u}",
         true},
        {"{\\Huge x^{\\kern1em y}_{\\hskip 3pt} \\mathchoice{D}{T}{S}{SS} \\frac{a}{b}}", true},
        {"\\text{ş}", true},
        {"x\u0323", true},
        {"\\boxed{\\text{IMC} = \\frac{\\text{peso (kg)}}{\\text{talla (m)}^2}}", true},
        {"37^\\circ\\mathrm{C} \\quad \\Delta G^{\\circ\\prime}", true},
        {"\\ce{ATP + H2O -> ADP + P_i} \\quad \\Delta G^{\\circ\\prime}", true},
        {"\\text{for $a$}", true},
        // Errors after a definition's expansion, and loops: KaTeX words them.
        {"{\\def\\a{x}\\a} \\a", false},
        {"\\def\\a#1{#1##} \\a x", false},
        {"\\def\\a{\\a} \\a", false},
        {"\\def\\a#1.{#1} \\a x", false},
        {"\\def\\a#1{#3} \\a x", false},
        {"\\tag", false},
        // Where KaTeX expands what the parser reads as a function (\\qquad, \\,, \\not, ~, \\boxed), an error
        // points into the expansion; \\noexpand leaves KaTeX's primitives and expands \\end and \\char.
        {"\\mkern\\qquad", false},
        {"\\kern~", false},
        {"\\kern\\boxed", false},
        {"\\global\\,", false},
        {"\\expandafter\\mathbb\\not\\in", false},
        {"\\noexpand\\middle|", false},
        {"\\noexpand\\char`", true},
        {"\\noexpand\\frac12 \\noexpand\\char65 \\noexpand\\'<", true},
        {"\\begin{array}{c} \\noexpand\\end\\expandafter\\cr x \\end{array}", true},
        {"\\text{\\includegraphics{a}}", true},
        {"\\text{\\vcenter{a}}", true},
    };
    for (const auto& row : cases)
        QTest::newRow(row.tex) << QString::fromUtf8(row.tex) << row.native;
}

void TexNativeKatexTest::macrosMatchKatex() {
    QFETCH(QString, tex);
    QFETCH(bool, native);
    // The flag is checked on the raw string, without the pre-pass, so it speaks for the parser
    // alone. compare() then goes through nativeSource() and checks the result against KaTeX.
    QCOMPARE(tex::convertNatively(tex).status != Status::Declined, native);
    compare(tex);
}

// Text ligatures, \\verb, math in text, Unicode scripts, environments, infix fractions, macro definitions,
// tags and the rest of KaTeX's commands: KaTeX's tree or KaTeX's error, natively.
void TexNativeKatexTest::constructsMatchKatex_data() {
    QTest::addColumn<QString>("tex");
    for (const char* tex : {
             // Ligatures of text, kept as typed in a typewriter font.
             "\\text{a--b---c----d `x' ``y'' '''}",
             "\\text{-{-}-} \\texttt{--``''} \\text{\\tt ---} \\mathtt{--} -- ``",
             // \\verb: any delimiter, spaces shown by the star, errors of an unclosed one.
             "\\verb|a b| \\verb*|a b| \\verb!x^2! \\verb \\x \\text{\\verb+y+}",
             "x^\\verb|a|",
             "\\verb|a",
             "\\verb*",
             "\\verb",
             // Math inside text.
             "\\text{for $a < b$ and \\(c\\)} \\textbf{$x^2$} \\text{$\\text{in $y$}$}",
             "\\text{$a} b",
             "\\text{\\)}",
             "a \\)",
             "\\text{$}",
             // Unicode sub- and superscripts.
             "x² + H₂O + eⁱᵖ + x²₃ + x_1² + x^2³ + x₊₋",
             "²x",
             // Infix fractions split their group; \\genfrac names its delimiters, bar and style.
             "a \\over b + {1 \\choose 2} + {x \\atop y} + {a \\brace b} + {a \\brack b} + {a \\above 2pt b}",
             "\\displaystyle 1 \\over 2 \\textstyle x \\over y \\color{red} a \\over b {\\scriptstyle c "
             "\\over d}",
             "x^{1 \\over 2}_{a \\above{} b} \\left( a \\over b \\right) \\frac{a \\over b}{c}",
             "a \\over b \\over c",
             "{a \\choose b \\atop c}",
             "\\over",
             "a \\above b",
             "\\genfrac(){1pt}{0}{a}{b} \\genfrac[.}{}{1}{a}{b} \\genfrac{}{}{0pt}{2}{a}{b} "
             "\\genfrac\\langle\\rangle{}{3}ab",
             "\\genfrac(){}{}{a}{b} \\genfrac ( ) {2pt} 1 a b",
             // Macro definitions: scoped to their group unless global, with delimited parameters.
             "\\def\\a{x} \\a \\def\\b#1#2{#2#1} \\b12 \\def\\c#1.{[#1]} \\c ab. \\def\\d#1#{(#1)} \\d x{y}",
             "{\\gdef\\a{x}} \\a {\\global\\def\\b{y}} \\b {\\global\\long\\def\\c{z}} \\c",
             "\\def\\a{1} \\edef\\b{\\a\\a} \\def\\a{2} \\b \\xdef\\c{\\a} \\c",
             "\\def\\a{x} \\let\\b\\a \\def\\a{y} \\b\\a \\let\\c=\\frac \\c12 \\let\\d= +\\d",
             "\\futurelet\\a b c \\a {\\global\\let\\e=x} \\e",
             "\\def\\a#1#1{}",
             "\\def\\a#2{}",
             "\\def\\a",
             "\\def{}",
             "\\global x",
             "\\newcommand\\a{x} \\newcommand{\\b}[2]{#2#1} \\a \\b12 \\renewcommand\\a{y} \\a "
             "\\providecommand\\a{z} "
             "\\providecommand\\c{w} \\a\\c",
             "\\newcommand\\frac{x}",
             "\\renewcommand\\zzz{x}",
             "\\newcommand{ab}{x}",
             "\\newcommand\\a[x]{y}",
             "\\text{\\def\\a{x}\\a} \\newcommand\\f[1]{\\text{#1}} \\f{a b}",
             "\\def\\x{\\y} \\def\\y{z} \\noexpand\\x \\expandafter\\frac\\x1",
             "\\@ifnextchar[{a}{b}[ \\@ifnextchar[{a}{b}x \\@firstoftwo12\\@secondoftwo34 "
             "\\text{\\TextOrMath{t}{m}} "
             "\\TextOrMath{t}{m}",
             // Environments: alignat's pairs of columns, equation's one cell, starred matrices, small arrays.
             "\\begin{alignedat}{2} a &= 1 & b &= 2 \\\\ c &= 3 \\end{alignedat} \\begin{alignat*}{1} x &= y "
             "\\end{alignat*}",
             "\\begin{alignat}{2} a &= 1 & b &= 2 \\\\ c &= 3 \\nonumber \\end{alignat}",
             "\\begin{alignedat}{1} a &= 1 & b &= 2 \\end{alignedat}",
             "\\begin{alignedat}{1} a &= 1 & b \\end{alignedat}",
             "\\begin{equation} a = b \\end{equation} \\begin{equation*} c \\end{equation*}",
             "\\begin{equation} a & b \\end{equation}",
             "\\begin{equation} a \\\\ b \\end{equation}",
             "\\begin{split} a &= b & c \\end{split}",
             "\\begin{matrix*}[r] a & -1 \\\\ -1 & d \\end{matrix*} \\begin{bmatrix*} 1 \\end{bmatrix*} "
             "\\begin{Vmatrix*}[l] x \\end{Vmatrix*}",
             "\\begin{pmatrix*}[x] a \\end{pmatrix*}",
             "\\begin{pmatrix*}[l a \\end{pmatrix*}",
             "\\begin{smallmatrix} a & b \\\\ c & d \\end{smallmatrix} \\begin{subarray}{l} a \\\\ bb "
             "\\end{subarray}",
             "\\begin{subarray}{r} a \\end{subarray}",
             "\\begin{subarray}{ll} a \\end{subarray}",
             "\\begin{subarray}{c} a & b \\end{subarray}",
             "\\begin{array}{cx} a \\end{array}",
             "\\def\\arraystretch{1.5} \\begin{matrix} a \\\\ b \\end{matrix} {\\def\\arraystretch{0.5} "
             "\\begin{array}{c} a \\end{array}} \\begin{cases} a \\end{cases}",
             "\\def\\arraystretch{x} \\begin{matrix} a \\end{matrix}",
             "\\begin{foo} a \\end{foo}",
             // Numbers: every row of align and gather unless \\nonumber; \\tag numbers a row or the formula.
             "\\begin{align} a &= 1 \\\\ b &= 2 \\nonumber \\\\ c &= 3 \\tag{x} \\\\ d \\notag \\end{align}",
             "\\begin{align*} a &= 1 \\tag{1} \\\\ b &= 2 \\end{align*} \\begin{gather} a \\\\ b \\notag "
             "\\end{gather}",
             "\\tag{1} x = y",
             "x \\tag*{A} + \\frac12",
             "\\tag{$\\alpha$} \\begin{aligned} a \\end{aligned}",
             "\\tag1 \\tag2 x",
             "\\text{a \\tag{1}} b {\\tag*{$x^2$}} \\frac{1}{2}",
             "\\begin{gather} a \\tag{2} \\\\ \\begin{aligned} b \\end{aligned} \\end{gather}",
             "\\text{a \\over b}",
             "a \\middle| b",
             "\\left( a \\right) \\middle\\langle",
             "\\begin{align} a \\tag1 \\tag2 \\end{align}",
             // \\hspace* is a rule then the space.
             "a\\hspace*{1em}b \\hspace{2em} c",
             // Commands that need trust stand as their names in KaTeX's error colour, their arguments read.
             "\\htmlId{a}{x^2} \\htmlClass{b}{y} \\htmlStyle{color:red;}{z} \\htmlData{k=v, l = w}{t}",
             "\\htmlData{kv}{t}",
             "\\href{https://a.b/c%20d#x}{enlace} + \\url{https://a.b/~c\\_d%} \\text{\\url{x}}",
             "\\mathbf{\\href{u}{v}}",
             "\\includegraphics[height=0.8em, totalheight=0.9em, width=9, alt=logo]{a.png} "
             "\\includegraphics{b}",
             "\\includegraphics[size=1em]{a.png}",
             "\\includegraphics[width=x]{a.png}",
             "\\includegraphics[width=1zz]{a.png}",
             // \\pmb, \\vcenter, \\hbox, \\operatorname*.
             "\\pmb{\\mu} \\pmb{=} \\text{\\pmb{a}} \\left(\\vcenter{\\hbox{$\\frac{a}{b}$}}\\right) "
             "\\hbox{a $b$}",
             "\\operatorname*{asin}_y x + \\operatorname*{asin}\\limits_y x + "
             "\\operatorname*{arg\\,max}\\nolimits_a "
             "\\limsup_{x} \\operatornamewithlimits{f}^2",
             // {CD}: cells, horizontal arrows with labels above and below, vertical arrows with labels
             // beside.
             "\\begin{CD} A @<a<< B @>>b> C \\\\ @| @AcAA @VVdV \\\\ D @= E @>>> F \\end{CD}",
             "\\begin{CD} A @>{x^2}>{\\text{y}}> B @. C \\cr @VfVgV \\\\ X \\\\ \\end{CD}",
             "\\begin{CD} A @>a B \\end{CD}",
             "\\begin{CD} A @>a@>b> B \\end{CD}",
             "\\begin{CD} A @x B \\end{CD}",
             "\\begin{CD} A & B \\end{CD}",
             // Brackets of braket.sty: | and \\| are their middle, \\Set's only the first.
             "\\Set{ x | x<\\frac 1 2 } \\set{x | y | z} \\Braket{ \\phi | \\frac{a}{b} | \\psi } "
             "\\Braket{a||b}",
             "\\Set{a \\| b | c} \\bra{x}\\ket{y}\\braket{x|y}\\Bra{x}\\Ket{y} \\def\\a{|}\\Braket{\\a}",
             // Stretchy accents: the line segments.
             "\\overlinesegment{AB} + \\underlinesegment{x}^2",
             // \\char in every base, and characters KaTeX reads as commands.
             "\\char\"41 \\char`a \\char'101 \\char65 \\char`\\% \\char\"1D400 \\text{\\char\"263A}",
             "\\char\"G",
             "\\char`",
             "\\char\"110000",
             "∑_{i} ∫_0^1 ∏ ⋃ ⨁ \\coloneqq \\lBrace \\ulcorner © ≟ \\@binrel{+}{x} \\@binrel{a}{=}",
             "\\text{a \\\\ b \\newline c}",
             // Characters outside KaTeX's tables, in math and in text.
             "\U0001F600 + x^\U0001F600 + \\text{\U0001F600 \U00020BB7} + \\mathbf{\U0001F600}",
             // Semi-simple groups; colours read after expansion.
             "\\begingroup \\def\\a{x} \\a^2 \\endgroup \\def\\b{y} \\b",
             "\\begingroup a",
             "a \\endgroup",
             "\\def\\c{red} \\color{\\c} x \\textcolor{\\c}{y} \\colorbox{\\c}{z}",
             "\\color{\\alpha} x",
             // \\color in force at \\right.
             "\\left( a \\color{red} b \\right) c \\left[ \\color{blue} \\left( x \\right) \\right]",
         })
        QTest::newRow(tex) << QString::fromUtf8(tex);
}

void TexNativeKatexTest::constructsMatchKatex() {
    QFETCH(QString, tex);
    const int declined = m_declined;
    compare(tex);
    QCOMPARE(m_declined, declined);
}

// Each of KaTeX's macros the parser expands, with arguments to take, in math and in text: KaTeX's tree, its
// error, or declined.
void TexNativeKatexTest::everyKatexMacroMatchesKatex_data() {
    struct Macro {
        const char16_t* name;
        const char16_t* expansion;
    };
    static constexpr Macro macros[] = {
#include "math/tex/KatexMacros.inc"
    };
    QTest::addColumn<QString>("tex");
    for (const Macro& macro : macros) {
        const QString name = QString::fromUtf16(macro.name);
        QTest::addRow("%s", qPrintable(name)) << name + QStringLiteral("{x}{1}{a} b");
        QTest::addRow("%s in text", qPrintable(name)) << QStringLiteral("\\text{%1{x}{1} b}").arg(name);
    }
}

void TexNativeKatexTest::everyKatexMacroMatchesKatex() {
    QFETCH(QString, tex);
    compare(tex);
}

// Every name KaTeX knows, with arguments to take, in math and in text: where KaTeX renders it, the native
// parser gives KaTeX's tree; where KaTeX refuses it, KaTeX's error or its words for it.
void TexNativeKatexTest::everyKnownCommandMatchesKatex_data() {
    static constexpr const char16_t* names[] = {
#include "math/tex/KnownCommands.inc"
    };
    QTest::addColumn<QString>("tex");
    for (const char16_t* name : names) {
        const QString command = QString::fromUtf16(name);
        QTest::addRow("%s", qPrintable(command)) << command + QStringLiteral("{x}{1}{a} b");
        QTest::addRow("%s in text", qPrintable(command)) << QStringLiteral("\\text{%1{x}{1} b}").arg(command);
    }
}

void TexNativeKatexTest::everyKnownCommandMatchesKatex() {
    QFETCH(QString, tex);
    const tex::NativeConversion native = tex::convertNatively(TexToMathml::nativeSource(tex));
    if (native.status == Status::Declined)
        QVERIFY2(!katexOf(tex).ok, qPrintable(QStringLiteral("declined: %1").arg(native.text)));
    compare(tex);
}

// "37\\,^\\circ\\mathrm{C}": KaTeX cannot build a script on the \\relax its spacing macros end in ("Got group
// of unknown type: 'internal'"). The native parser gives the script an empty base, as TeX does: the tree
// KaTeX builds for the same script after an empty group.
void TexNativeKatexTest::scriptAfterASpaceHasAnEmptyBase_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("sameAs");
    QTest::newRow("thin space") << QStringLiteral("37\\,^\\circ\\mathrm{C}")
                                << QStringLiteral("37\\,{}^\\circ\\mathrm{C}");
    QTest::newRow("quad") << QStringLiteral("a\\quad_1^2") << QStringLiteral("a\\quad{}_1^2");
    QTest::newRow("hspace") << QStringLiteral("\\hspace{3px}^\\circ")
                            << QStringLiteral("\\hspace{3px}{}^\\circ");
    QTest::newRow("relax") << QStringLiteral("x\\relax^2") << QStringLiteral("x{}^2");
    QTest::newRow("in a script") << QStringLiteral("x^{\\;'}") << QStringLiteral("x^{\\;{}'}");
}

void TexNativeKatexTest::scriptAfterASpaceHasAnEmptyBase() {
    QFETCH(QString, tex);
    QFETCH(QString, sameAs);
    QVERIFY(!katexOf(tex).ok);
    const tex::NativeConversion native = tex::convertNatively(TexToMathml::nativeSource(tex));
    QCOMPARE(native.status, Status::Converted);
    const TexConversion katex = katexOf(sameAs);
    QVERIFY2(katex.ok, qPrintable(katex.text));
    QCOMPARE(testing::comparableMathml(native.text), testing::comparableMathml(katex.text));
}

// The student corpus is what replies write: it all goes native.
void TexNativeKatexTest::studentFormulasAreNative() {
    for (const QString& tex : studentFormulas()) {
        QVERIFY2(tex::convertNatively(tex).status == Status::Converted, qPrintable(tex));
    }
}

void TexNativeKatexTest::cleanupTestCase() {
    qInfo("native: %d, declined for KaTeX: %d", m_native, m_declined);
    for (auto it = m_corpora.cbegin(); it != m_corpora.cend(); ++it)
        qInfo("%s corpus: %d of %d formulas declined for KaTeX", qPrintable(it.key()), it->second, it->first);
}

QTEST_GUILESS_MAIN(TexNativeKatexTest)
#include "tst_tex_native_katex.moc"
