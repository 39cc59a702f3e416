// KaTeX's MathML quirks turned into MathML Core, compared as trees written back in a short form.
#include "math/FormulaRenderer.h"
#include "math/MathmlNormalizer.h"
#include "math/MathmlReader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

using namespace noravi::math;

namespace {

// <msub><mi>T</mi><mi>max</mi></msub> → "msub(mi:T mi:max)"; attributes that matter here in brackets.
QString shape(const MathmlNode& node) {
    // Builds the text depth first: element name, then ":text", then bracketed attribute values,
    // then the children in parentheses. A part with nothing in it leaves no trace, so an empty
    // mspace is just "mspace".
    QString out = QString::fromLatin1(elementName(node.element));
    if (!node.text.isEmpty())
        out += u':' + node.text;
    // Values appear in stored order and without their names, so "mpadded[+1em][0.5em]" is width,
    // then lspace. Other attributes, such as stretchy or mathsize, are left out, and a test cannot
    // notice a change in them.
    for (const auto& [name, value] : node.attributes) {
        if (name == Attribute::MinSize || name == Attribute::Width || name == Attribute::Lspace ||
            name == Attribute::FrameSpacing || name == Attribute::ScriptLevel)
            out += u'[' + value + u']';
    }
    if (!node.children.empty()) {
        QStringList children;
        for (const auto& child : node.children)
            children << shape(*child);
        out += u'(' + children.join(u' ') + u')';
    }
    return out;
}

} // namespace

// Covers the normalizer in two ways: small hand-written trees with an exact expected shape, and a
// corpus of real formulas that only have to render without error and with some width.
class MathmlNormalizerTest : public QObject {
    Q_OBJECT

private slots:
    void turnsKatexQuirksIntoCore_data();
    void turnsKatexQuirksIntoCore();
    void everyCorpusFormulaRenders();
};

void MathmlNormalizerTest::turnsKatexQuirksIntoCore_data() {
    QTest::addColumn<QString>("mathml");
    QTest::addColumn<QString>("expected");
    // As KaTeX 0.16 writes T_{\max}, x_{\min}^{\max}, \underset{\min}{f}, \stackrel{?}{=},
    // \mathrel{\boldsymbol{=}}.
    QTest::newRow("operator name as subscript") << "<msub><mi>T</mi><mi>max</mi><mo>\u2061</mo></msub>"
                                                << "math(msub(mi:T mrow(mi:max mo:\u2061)))";
    // Five children where msubsup allows three: each name is joined with the U+2061 after it into
    // one mrow, which leaves base, subscript and superscript.
    QTest::newRow("operator names as both scripts")
        << "<msubsup><mi>x</mi><mi>min</mi><mo>\u2061</mo><mi>max</mi><mo>\u2061</mo></msubsup>"
        << "math(msubsup(mi:x mrow(mi:min mo:\u2061) mrow(mi:max mo:\u2061)))";
    // The outer mi, which wraps a whole munder, disappears; the inner mo around f stays because it
    // holds an identifier and not an operator.
    QTest::newRow("underset with an operator name")
        << "<mrow><mi><munder><mo><mi>f</mi></mo><mi>min</mi><mo>\u2061</mo></munder></mi></mrow>"
        << "math(mrow(munder(mo(mi:f) mrow(mi:min mo:\u2061))))";
    // Two wrappers go here: the mo around the mover, and the doubled mo around the equals sign.
    QTest::newRow("stackrel")
        << "<mrow><mi>a</mi><mo><mover><mo><mo>=</mo></mo><mo>?</mo></mover></mo><mi>b</mi></mrow>"
        << "math(mrow(mi:a mover(mo:= mo:?) mi:b))";
    // The inner operator takes the place of the outer one. Its lspace would be printed in
    // brackets, so the bare "mo:=" also shows that the zero spacing is gone.
    QTest::newRow("relation around a spaced operator")
        << "<mrow><mi>a</mi><mo><mo lspace=\"0em\" rspace=\"0em\">=</mo></mo><mi>b</mi></mrow>"
        << "math(mrow(mi:a mo:= mi:b))";
    QTest::newRow("operator holding text markup stays")
        << "<mo lspace=\"0.22em\"><mrow><mi>m</mi><mi>o</mi></mrow></mo>"
        << "math(mo[0.22em](mrow(mi:m mi:o)))";
    // Not KaTeX's: left for layout, which lays it out as a row.
    QTest::newRow("surplus children without a function application stay")
        << "<msub><mi>x</mi><mi>a</mi><mi>b</mi></msub>"
        << "math(msub(mi:x mi:a mi:b))";
    // Both the arrow's minimum size and the label's padding are replaced: 3.0em becomes 1.469em,
    // +0.6em becomes +1em and 0.3em becomes 0.5em. The next row shows that a minsize of 2em is
    // left alone.
    QTest::newRow("xrightarrow") << "<mover><mo stretchy=\"true\" minsize=\"3.0em\">→</mo>"
                                    "<mpadded width=\"+0.6em\" lspace=\"0.3em\"><mi>k</mi></mpadded></mover>"
                                 << "math(mover(mo:→[1.469em] mpadded[+1em][0.5em](mi:k)))";
    QTest::newRow("an arrow asking for its own size keeps it")
        << "<mover><mo stretchy=\"true\" minsize=\"2em\">→</mo><mi>k</mi></mover>"
        << "math(mover(mo:→[2em] mi:k))";
    // The combining slash U+0338 merges with the equals sign into the single character U+2260.
    QTest::newRow("negated relation") << "<mrow><mi>a</mi><mo>=\u0338</mo><mi>b</mi></mrow>"
                                      << "math(mrow(mi:a mo:\u2260 mi:b))";
    // \text{Çç}: KaTeX decomposes the letters and sets the cedilla over them.
    QTest::newRow("cedilla over a text letter")
        << "<mrow><mover accent=\"true\"><mtext>C</mtext><mo>\u00B8</mo></mover>"
           "<mover accent=\"true\"><mtext>c</mtext><mo>\u00B8</mo></mover></mrow>"
        << "math(mrow(mtext:\u00C7 mtext:\u00E7))";
    // Unicode has no single character for x with a cedilla, so the accent construction has to
    // survive.
    QTest::newRow("cedilla over a letter without a composed form stays")
        << "<mover accent=\"true\"><mtext>x</mtext><mo>\u00B8</mo></mover>"
        << "math(mover(mtext:x mo:\u00B8))";
    // The two spacers and the row around them vanish, and their 0.5em moves onto the table as its
    // horizontal frame spacing, with 0em vertically.
    QTest::newRow("array padding from the TeX pre-pass")
        << "<mrow><mi>x</mi><mrow><mspace width=\"0.5em\"></mspace><mtable><mtr><mtd><mi>a</mi></mtd></mtr>"
           "</mtable><mspace width=\"0.5em\"></mspace></mrow></mrow>"
        << "math(mrow(mi:x mtable[0.5em 0em](mtr(mtd(mi:a)))))";
    QTest::newRow("line break at the outer level")
        << "<mrow><mi>a</mi><mspace linebreak=\"newline\"></mspace><mi>b</mi></mrow>"
        << "math(mrow(mi:a mspace mi:b))";
    // A break inside a nested row is dropped and its neighbours stay in order, while the one in
    // the outermost row above is kept.
    QTest::newRow("line break inside a group")
        << "<mrow><mi>a</mi><mrow><mi>b</mi><mspace linebreak=\"newline\"></mspace><mi>c</mi></mrow></mrow>"
        << "math(mrow(mi:a mrow(mi:b mi:c)))";
    // x^{\Huge y}: a size relative to the formula's, in text style; an explicit level stays.
    QTest::newRow("sizing command")
        << "<msup><mi>x</mi><mstyle mathsize=\"2.488em\"><mi>y</mi></mstyle></msup>"
        << "math(msup(mi:x mstyle[0](mi:y)))";
    // The level already given, 1, is not overwritten with the 0 that the row above receives.
    QTest::newRow("sizing with its own level")
        << "<mstyle scriptlevel=\"1\" mathsize=\"1.44em\"><mi>y</mi></mstyle>"
        << "math(mstyle[1](mi:y))";
}

void MathmlNormalizerTest::turnsKatexQuirksIntoCore() {
    QFETCH(QString, mathml);
    QFETCH(QString, expected);
    // The rows hold only the inner markup, so the usual KaTeX wrapping is added here. The expected
    // shapes start at math with no semantics level, so that wrapper must be gone by the time of
    // the comparison.
    ReadResult read = readMathml(QStringLiteral("<math display=\"block\"><semantics>") + mathml +
                                 QStringLiteral("</semantics></math>"));
    // Reports the reader's own message and stops before a missing root is dereferenced.
    QVERIFY2(read.root, qPrintable(read.error));
    // Works on the tree in place; the same root is then written out for the comparison.
    normalizeMathml(*read.root);
    QCOMPARE(shape(*read.root), expected);
}

void MathmlNormalizerTest::everyCorpusFormulaRenders() {
    // Everything KaTeX turns into MathML is laid out: no Build Exception over the medical corpus.
    FormulaRenderer renderer;
    for (const char* name : {"medical.tex"}) {
        // The directory is a macro that must expand to a string literal, since it is joined to the
        // "/" at compile time.
        QFile file(QStringLiteral(NORAVI_MATH_CORPUS_DIR "/") + QString::fromLatin1(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Guards against an empty or cut-off corpus, with which the loop below would pass having
        // checked little or nothing.
        QVERIFY(lines.size() > 50);
        // Every non-empty line is one complete formula. They share a single renderer, so a formula
        // also runs after all those before it.
        for (const QString& tex : lines) {
            const auto formula = renderer.render(tex, 20);
            // The message pairs the TeX source with the error, as the line would otherwise be hard
            // to find in the corpus.
            QVERIFY2(!formula->isError(), qPrintable(tex + QStringLiteral(" → ") + formula->errorLine()));
            // Catches a formula that reports no error but is laid out to nothing.
            QCOMPARE_GT(formula->width(), 0.0f);
        }
    }
}

// The application object made by this main() exists before the corpus test needs fonts.
QTEST_MAIN(MathmlNormalizerTest)
#include "tst_mathml_normalizer.moc"
