// Reading KaTeX's MathML into the tree the layout works on.
#include "math/MathmlReader.h"

#include <QTest>

using namespace noravi::math;

namespace {

// Puts a fragment into the envelope KaTeX writes: math sits below a span, and an annotation with
// an escaped character follows the body. The body must be well formed, since it is pasted in as it
// is. A test reaches its own outermost element as root->children[0].
QString wrap(const QString& body) {
    return QStringLiteral("<span class=\"katex\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
                          "display=\"block\"><semantics>") +
           body +
           QStringLiteral(
               "<annotation encoding=\"application/x-tex\">x &lt; y</annotation></semantics></math></span>");
}

} // namespace

class MathmlReaderTest : public QObject {
    Q_OBJECT

private slots:
    void readsKatexOutput();
    void keepsUnicodeSpacesAndTrimsXmlSpaces();
    void mergesRowsAndText();
    void composesKatexTextAccents();
    void acceptsMarkupInsideOperators();
    void refusesBrokenInput_data();
    void refusesBrokenInput();
    void boundsDepthAndSize();
};

void MathmlReaderTest::readsKatexOutput() {
    const ReadResult result = readMathml(
        wrap(QStringLiteral("<mrow><mfrac linethickness=\"0px\"><mi "
                            "mathvariant=\"bold\">a</mi><mn>2</mn></mfrac><mo stretchy=\"false\" "
                            "lspace=\"0.22em\">(</mo><unknownthing><mi>z</mi></unknownthing></mrow>")));
    // On failure this leaves the test with the reader's message, before root is dereferenced.
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& math = *result.root;
    QCOMPARE(math.element, Element::Math);
    QCOMPARE(*math.attribute(Attribute::Display), QStringLiteral("block"));
    // The annotation is gone; semantics is transparent.
    QCOMPARE(math.children.size(), std::size_t(1));
    const MathmlNode& row = *math.children[0];
    QCOMPARE(row.element, Element::Mrow);
    // The unknown element keeps its place as the third child instead of being dropped, so the
    // positions of its siblings do not shift.
    QCOMPARE(row.children.size(), std::size_t(3));
    const MathmlNode& fraction = *row.children[0];
    QCOMPARE(fraction.element, Element::Mfrac);
    QCOMPARE(*fraction.attribute(Attribute::LineThickness), QStringLiteral("0px"));
    QCOMPARE(*fraction.children[0]->attribute(Attribute::MathVariant), QStringLiteral("bold"));
    QCOMPARE(fraction.children[1]->text, QStringLiteral("2"));
    const MathmlNode& paren = *row.children[1];
    // An optional holding false differs from an empty one, so the attribute has to be both found
    // and read as false.
    QCOMPARE(paren.flag(Attribute::Stretchy), std::optional(false));
    QCOMPARE(*paren.attribute(Attribute::Lspace), QStringLiteral("0.22em"));
    QCOMPARE(row.children[2]->element, Element::Unknown);
}

void MathmlReaderTest::keepsUnicodeSpacesAndTrimsXmlSpaces() {
    // Line feeds, tabs and plain spaces are trimmed at the ends and shrink to one space inside,
    // while U+00A0 and U+2009 are content. QString::trimmed() counts those two as spaces as well,
    // and would empty the second mtext.
    const ReadResult result = readMathml(
        wrap(QStringLiteral("<mrow><mtext>\n  a\u00A0 \t b  </mtext><mtext>\u2009</mtext></mrow>")));
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& row = *result.root->children[0];
    // Two texts in a row merge into one.
    QCOMPARE(row.children.size(), std::size_t(1));
    // The first text gives a, U+00A0, one space and b. The thin space of the second text then
    // follows directly, with nothing put between the two.
    QCOMPARE(row.children[0]->text, QStringLiteral("a\u00A0 b\u2009"));
}

void MathmlReaderTest::mergesRowsAndText() {
    const ReadResult result =
        readMathml(wrap(QStringLiteral("<mrow><mrow><mrow><mi>x</mi><mo>+</mo></mrow></mrow></mrow>")));
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& row = *result.root->children[0];
    QCOMPARE(row.element, Element::Mrow);
    // Two children mean that all three nested rows became one. With a single level left over, the
    // count would be 1.
    QCOMPARE(row.children.size(), std::size_t(2));
    // Texts of different styles stay apart.
    const ReadResult styled =
        readMathml(wrap(QStringLiteral("<mrow><mtext>a</mtext><mtext mathvariant=\"bold\">b</mtext><mtext "
                                       "mathvariant=\"bold\">c</mtext></mrow>")));
    // The plain a stays alone and the two bold texts join, so three texts become two nodes.
    QCOMPARE(styled.root->children[0]->children.size(), std::size_t(2));
    QCOMPARE(styled.root->children[0]->children[1]->text, QStringLiteral("bc"));
}

void MathmlReaderTest::composesKatexTextAccents() {
    // What KaTeX writes for \text{canción}.
    const ReadResult result = readMathml(wrap(QStringLiteral(
        "<mrow><mtext>canci</mtext><mover accent=\"true\"><mtext>o</mtext><mo>ˊ</mo></mover><mtext>n</mtext>"
        "<mover accent=\"true\"><mi>x</mi><mo>ˊ</mo></mover></mrow>")));
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& row = *result.root->children[0];
    // The accented o is composed first and then joins the texts on both sides of it, so canci, ó
    // and n become one node. The second mover has an mi as its base and remains, which makes two
    // children.
    QCOMPARE(row.children.size(), std::size_t(2));
    QCOMPARE(row.children[0]->element, Element::Mtext);
    QCOMPARE(row.children[0]->text, QStringLiteral("canción"));
    // A math accent stays an accent.
    QCOMPARE(row.children[1]->element, Element::Mover);
}

void MathmlReaderTest::acceptsMarkupInsideOperators() {
    // KaTeX's \bmod: <mo> holding a row.
    const ReadResult result =
        readMathml(wrap(QStringLiteral("<mrow><mi>a</mi><mo lspace=\"0.22em\" rspace=\"0.22em\"><mrow><mi "
                                       "mathvariant=\"normal\">m</mi></mrow></mo></mrow>")));
    QVERIFY2(result.root, qPrintable(result.error));
    const MathmlNode& op = *result.root->children[0]->children[1];
    QCOMPARE(op.element, Element::Mo);
    // The count is one whether the inner row is kept or folded away, so this pins only that the
    // operator's markup is not lost.
    QCOMPARE(op.children.size(), std::size_t(1));
}

void MathmlReaderTest::refusesBrokenInput_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("error");
    // This input is well-formed XML, so it gets its own message instead of the one for broken
    // markup.
    QTest::newRow("no math") << "<span>nothing</span>"
                             << "no <math> element";
    QTest::newRow("unclosed") << "<math><mrow><mi>x</mi>"
                              << "invalid MathML";
    QTest::newRow("mismatched") << "<math><mrow></mi></math>"
                                << "invalid MathML";
    QTest::newRow("not xml") << "<<<>>>"
                             << "invalid MathML";
    // Empty input counts as malformed, not as a document that lacks a math element.
    QTest::newRow("empty") << ""
                           << "invalid MathML";
}

void MathmlReaderTest::refusesBrokenInput() {
    QFETCH(QString, xml);
    QFETCH(QString, error);
    const ReadResult result = readMathml(xml);
    // A refused input gives a null root together with a message, so a caller can tell failure from
    // root alone.
    QVERIFY(!result.root);
    // Only the beginning is compared, which leaves room for details after the fixed words.
    QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
}

void MathmlReaderTest::boundsDepthAndSize() {
    // The nesting uses msqrt because nested rows are folded into one, as mergesRowsAndText shows.
    // The 300 levels have to exceed the default depth limit, since no limits are passed here.
    const QString deep = QStringLiteral("<math>") + QStringLiteral("<msqrt>").repeated(300) +
                         QStringLiteral("<mi>x</mi>") + QStringLiteral("</msqrt>").repeated(300) +
                         QStringLiteral("</math>");
    const ReadResult tooDeep = readMathml(deep);
    QVERIFY(!tooDeep.root);
    QVERIFY(tooDeep.error.contains(QStringLiteral("nested too deeply")));
    ReadLimits limits;
    // Only the node limit is lowered and the other limits keep their defaults. The 200 siblings
    // below exceed 100 nodes without being deep, so the size check alone can refuse them.
    limits.maxNodes = 100;
    const QString wide =
        QStringLiteral("<math>") + QStringLiteral("<mi>x</mi>").repeated(200) + QStringLiteral("</math>");
    const ReadResult tooLarge = readMathml(wide, limits);
    QVERIFY(!tooLarge.root);
    QVERIFY(tooLarge.error.contains(QStringLiteral("too large")));
    // The same string passes with the default limits, which shows that the refusal above came from
    // maxNodes and not from the markup.
    QVERIFY(readMathml(wide).root);
}

QTEST_GUILESS_MAIN(MathmlReaderTest)
#include "tst_mathml_reader.moc"
