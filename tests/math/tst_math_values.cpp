// Small pure pieces: attribute values, alphabets, the operator dictionary, cut-in lookup, stretching.
#include "math/AttributeValues.h"
#include "math/FontCollection.h"
#include "math/GlyphStretcher.h"
#include "math/HorizontalBrace.h"
#include "math/MathTable.h"
#include "math/MathVariant.h"
#include "math/OperatorDictionary.h"

#include <QTest>
#include <bit>
#include <cstdint>
#include <limits>

using namespace noravi::math;

// Feeds fixed inputs to the parsing, lookup and outline functions and compares the results with
// known values, or with Qt's own conversion for plain numbers. Qt Test calls the private slots
// itself: a slot ending in _data fills a table first, then its partner runs once per row and reads
// the columns through QFETCH. Column names and types must therefore agree between the two halves,
// since a mismatch shows up only at run time. The class has no fields, so no slot passes state to
// a later one through it.
class MathValuesTest : public QObject {
    Q_OBJECT

private slots:
    void lengths_data();
    void lengths();
    void numbersReadAsQtReadsThem_data();
    void numbersReadAsQtReadsThem();
    void paddedDimensions();
    void mathVariants_data();
    void mathVariants();
    void operatorClasses_data();
    void operatorClasses();
    void cutInBandsIncludeTheirLowerBoundary_data();
    void cutInBandsIncludeTheirLowerBoundary();
    void stretchingReachesItsTarget_data();
    void stretchingReachesItsTarget();
    void braceOutlinesFollowTheirSizeAndDirection();
};

void MathValuesTest::lengths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("pixels"); // at 20 px per em, 8 px per ex
    // The expected pixels follow from the basis set in lengths(): 1.2 × 20 = 24 here, and 2 × 8 =
    // 16 for the ex row.
    QTest::newRow("em") << "1.2em" << 24.0f;
    QTest::newRow("ex") << "2ex" << 16.0f;
    QTest::newRow("px") << "3px" << 3.0f;
    // A tenth of an em is 2 px at this size, so 3pt gives 6 px and not a physical point size.
    QTest::newRow("tex points are tenths of an em") << "3pt" << 6.0f;
    // 18 mu make one em, so the result is the full 20 px.
    QTest::newRow("mu") << "18mu" << 20.0f;
    QTest::newRow("negative") << "-0.25em" << -5.0f;
    // A named space has no number to read; it stands for 5/18 em, about 5.56 px.
    QTest::newRow("named space") << "thickmathspace" << 20.0f * 5 / 18;
    // Zero is accepted without a unit.
    QTest::newRow("zero") << "0" << 0.0f;
}

void MathValuesTest::lengths() {
    QFETCH(QString, text);
    QFETCH(float, pixels);
    LengthBasis basis;
    basis.em = 20;
    basis.ex = 8;
    const auto length = parseLength(text);
    // A failed check returns from the slot, so the dereference below is reached only with a parsed
    // value.
    QVERIFY(length);
    // An absolute tolerance also works for the zero row, where a relative one would demand an
    // exact match.
    QVERIFY(qAbs(resolveLength(*length, basis) - pixels) < 1e-4f);
}

// KaTeX writes lengths with up to four decimals; the value must be the float Qt's own conversion gives,
// to the last bit, or layout shifts by rounding.
void MathValuesTest::numbersReadAsQtReadsThem_data() {
    QTest::addColumn<QString>("number");
    // Besides usual values the list has a missing integer or fraction part, leading zeros, more
    // digits than a float can hold, and "1.2.3", which is no number at all.
    for (const char* number :
         {"0.1667", "0.2778", "0.05", "1.0", "3", "0.0556", "12.5", ".5", "5.", "0.3333", "1.2.3", "00.75",
          "123456789.123456789", "0.1000000000000000055511151231257827"})
        QTest::newRow(number) << QString::fromLatin1(number);
}

void MathValuesTest::numbersReadAsQtReadsThem() {
    QFETCH(QString, number);
    bool ok = false;
    const float expected = number.toFloat(&ok);
    const auto length = parseLength(number + QStringLiteral("em"));
    // Both must agree on rejection too: for "1.2.3" Qt clears ok, and parseLength has to return
    // nothing.
    QCOMPARE(bool(length), ok);
    // QCOMPARE on floats is fuzzy and would let a last-bit difference pass, so the bit patterns
    // are compared as integers. The value is read before any unit is applied.
    if (ok)
        QCOMPARE(std::bit_cast<std::uint32_t>(length->value), std::bit_cast<std::uint32_t>(expected));
}

void MathValuesTest::paddedDimensions() {
    LengthBasis basis;
    basis.em = 10;
    // Only the "width" unit below uses this, as the content's own width.
    basis.width = 30;
    // mpadded: "+6pt" grows the current value, "-1width" is an offset of minus the content's width.
    QCOMPARE(resolveDimension(*parseLength(u"+6pt"), basis, 40), 46.0f);
    // Without a sign the length replaces the current 40 instead of being added to it. In the
    // signed case above, 6pt is 0.6 em, or 6 px, and 40 + 6 = 46.
    QCOMPARE(resolveDimension(*parseLength(u"0px"), basis, 40), 0.0f);
    QCOMPARE(resolveDimension(*parseLength(u"-1width"), basis, 0), -30.0f);
    // A unit without a number, an unknown unit and empty text are each refused, not read as zero.
    QVERIFY(!parseLength(u"em"));
    QVERIFY(!parseLength(u"1furlong"));
    QVERIFY(!parseLength(u""));
    const auto border = parseCssBorder(u"border: 0.04em solid blue");
    QVERIFY(border);
    QCOMPARE(border->color, QColor(Qt::blue));
    // The border's width is kept as a length and resolved later: 0.04 × 10 = 0.4 px.
    QCOMPARE(resolveLength(border->width, basis), 0.4f);
}

void MathValuesTest::mathVariants_data() {
    QTest::addColumn<QString>("variant");
    // Code points travel as uint, so character literals are cast in the rows to match the column
    // type.
    QTest::addColumn<uint>("in");
    QTest::addColumn<uint>("out");
    // Italic small letters run on from U+1D44E for a, and x is 23 places further: U+1D465.
    QTest::newRow("italic x") << "italic" << uint('x') << 0x1D465u;
    // The italic run has a gap at h, because Unicode had already encoded that letter at U+210E;
    // counting on from a would give the unassigned U+1D455. Double-struck R and script L are
    // exceptions of the same kind.
    QTest::newRow("italic h is Planck's h") << "italic" << uint('h') << 0x210Eu;
    QTest::newRow("double-struck R") << "double-struck" << uint('R') << 0x211Du;
    QTest::newRow("double-struck 1") << "double-struck" << uint('1') << 0x1D7D9u;
    QTest::newRow("script L") << "script" << uint('L') << 0x2112u;
    QTest::newRow("fraktur g") << "fraktur" << uint('g') << 0x1D524u;
    QTest::newRow("bold alpha") << "bold" << 0x3B1u << 0x1D6C2u;
    QTest::newRow("italic alpha") << "italic" << 0x3B1u << 0x1D6FCu;
    // The partial sign is not in the Greek letter block, yet its styled form comes straight after
    // the styled omega.
    QTest::newRow("bold-italic partial") << "bold-italic" << 0x2202u << 0x1D74Fu;
    // A character with no styled form comes back unchanged, so the text is still shown.
    QTest::newRow("no bold n-tilde") << "bold" << 0xF1u << 0xF1u;
    QTest::newRow("normal") << "normal" << uint('x') << uint('x');
}

void MathValuesTest::mathVariants() {
    QFETCH(QString, variant);
    QFETCH(uint, in);
    QFETCH(uint, out);
    const auto parsed = parseMathVariant(variant);
    QVERIFY(parsed);
    QCOMPARE(uint(mapToVariant(in, *parsed)), out);
}

void MathValuesTest::operatorClasses_data() {
    QTest::addColumn<QString>("op");
    // Form and class are stored as ints; operatorClasses() casts the form back to its enum before
    // the lookup.
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("atomClass");
    QTest::addColumn<bool>("stretchy");
    QTest::addColumn<bool>("largeOp");
    QTest::newRow("equals") << "=" << int(OperatorForm::Infix) << int(AtomClass::Rel) << false << false;
    QTest::newRow("plus") << "+" << int(OperatorForm::Infix) << int(AtomClass::Bin) << false << false;
    QTest::newRow("sum") << "∑" << int(OperatorForm::Prefix) << int(AtomClass::Op) << false << true;
    QTest::newRow("opening paren") << "(" << int(OperatorForm::Prefix) << int(AtomClass::Open) << true
                                   << false;
    QTest::newRow("mid") << "∣" << int(OperatorForm::Infix) << int(AtomClass::Rel) << true << false;
    // The same character as in the row above: the form alone turns it from a relation into an
    // opening delimiter.
    QTest::newRow("bar opening") << "∣" << int(OperatorForm::Prefix) << int(AtomClass::Open) << true << false;
    QTest::newRow("comma") << "," << int(OperatorForm::Infix) << int(AtomClass::Punct) << false << false;
    QTest::newRow("reaction arrow") << "⇌" << int(OperatorForm::Infix) << int(AtomClass::Rel) << true
                                    << false;
    // A name the dictionary lacks still gets usable properties: an ordinary atom that neither
    // stretches nor counts as a large operator.
    QTest::newRow("unknown") << "mod" << int(OperatorForm::Infix) << int(AtomClass::Ord) << false << false;
}

void MathValuesTest::operatorClasses() {
    QFETCH(QString, op);
    QFETCH(int, form);
    QFETCH(int, atomClass);
    QFETCH(bool, stretchy);
    QFETCH(bool, largeOp);
    const OperatorProperties p = lookupOperator(op, static_cast<OperatorForm>(form));
    QCOMPARE(int(p.atomClass), atomClass);
    QCOMPARE(p.stretchy, stretchy);
    QCOMPARE(p.largeOp, largeOp);
    // U+2061 is the function application character, which must take part in layout without being
    // drawn. This check does not depend on the row.
    QVERIFY(lookupOperator(u"\u2061", OperatorForm::Infix).invisible);
}

void MathValuesTest::cutInBandsIncludeTheirLowerBoundary_data() {
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("kern");
    QTest::newRow("below the first boundary") << 50.0f << -10.0f;
    QTest::newRow("exactly on the first boundary") << 100.0f << -20.0f;
    QTest::newRow("inside the second band") << 199.0f << -20.0f;
    QTest::newRow("exactly on the last boundary") << 200.0f << -30.0f;
    QTest::newRow("far above") << 1e9f << -30.0f;
    QTest::newRow("far below") << -1e9f << -10.0f;
}

void MathValuesTest::cutInBandsIncludeTheirLowerBoundary() {
    QFETCH(float, height);
    QFETCH(float, kern);
    // An entry holds an upper bound and the kern that applies below it. The bound itself belongs
    // to the next band, so 100 skips the first entry and gives -20. The infinite last bound
    // catches every finite height from 200 up.
    const std::vector<KernEntry> entries{
        {100, -10}, {200, -20}, {std::numeric_limits<float>::infinity(), -30}};
    QCOMPARE(kernAtHeight(entries, height), kern);
    // With no entries there is no cut-in, so the kern is zero at any height.
    QCOMPARE(kernAtHeight({}, height), 0.0f);
}

void MathValuesTest::stretchingReachesItsTarget_data() {
    QTest::addColumn<uint>("codepoint");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<float>("target"); // font units
    QTest::addColumn<bool>("assembly");
    // A modest target is met by one ready-made larger glyph; the rows with far larger targets need
    // one built from parts.
    QTest::newRow("small paren is a variant") << uint('(') << true << 1500.0f << false;
    QTest::newRow("huge paren is assembled") << uint('(') << true << 8000.0f << true;
    QTest::newRow("huge brace is assembled") << uint('{') << true << 12000.0f << true;
    QTest::newRow("long arrow is assembled") << 0x2192u << false << 5000.0f << true;
    QTest::newRow("long overbrace is assembled") << 0x23DEu << false << 9000.0f << true;
}

void MathValuesTest::stretchingReachesItsTarget() {
    QFETCH(uint, codepoint);
    QFETCH(bool, vertical);
    QFETCH(float, target);
    QFETCH(bool, assembly);
    const FontCollection& fonts = FontCollection::shared();
    const auto glyph = fonts.math().glyphFor(codepoint);
    QVERIFY(glyph);
    const StretchedGlyph stretched = stretchGlyph(fonts.math(), fonts.mathTable(), *glyph, vertical, target);
    QCOMPARE(stretched.isAssembly, assembly);
    // Top and bottom are both distances out from the baseline, so they add up; left and right are
    // positions on one axis, so they are subtracted.
    const float size =
        vertical ? stretched.ink.top + stretched.ink.bottom : stretched.ink.right - stretched.ink.left;
    // A glyph may fall short by 1% at most: for a target of 8000 that means at least 7920. The
    // upper limit, 8800 there, applies only to assemblies, because single variants come in fixed
    // sizes and may overshoot by more.
    QCOMPARE_GE(size, target * 0.99f);
    if (assembly) // exact within the connectors' slack
        QCOMPARE_LE(size, target * 1.1f);
}

// Outlines are kept by size: asking for sizes and directions in turn must give each its own.
void MathValuesTest::braceOutlinesFollowTheirSizeAndDirection() {
    struct Case {
        float width;
        float em;
        bool over;
    };
    // The second, third and fourth cases each change one field of the first, so an outline looked
    // up without its width, direction or em would be the wrong one. The last repeats the first, to
    // show that the others did not replace it.
    const Case cases[] = {
        {100, 20, true}, {60, 20, true}, {100, 20, false}, {100, 14, true}, {100, 20, true}};
    for (const Case& c : cases) {
        const QPainterPath path = horizontalBracePath(c.width, c.em, c.over);
        const QRectF bounds = path.boundingRect();
        // The cases run in a plain loop without row names, so the failure message has to say which
        // one broke.
        const QString what =
            QStringLiteral("%1 px wide at %2 px, %3").arg(c.width).arg(c.em).arg(c.over ? "over" : "under");
        QVERIFY2(qAbs(bounds.left()) < 0.01 && qAbs(bounds.right() - c.width) < 0.01, qPrintable(what));
        // The height depends on the em alone: 10.96 px at 20 and 7.67 px at 14, whatever the
        // width.
        QVERIFY2(qAbs(bounds.height() - 0.548f * c.em) < 0.01, qPrintable(what));
        // The point is in the middle, up for an over brace and down for an under brace.
        const qreal nearTop = 0.05 * c.em;
        // At 20 px per em the probe lies 1 px below y = 0, where only the point of an over brace
        // has ink at mid-width. The next line probes 1 px above the bottom edge and expects the
        // opposite.
        QCOMPARE(path.contains(QPointF(c.width / 2, nearTop)), c.over);
        QCOMPARE(path.contains(QPointF(c.width / 2, bounds.bottom() - nearTop)), !c.over);
    }
}

// Supplies main(), which creates the application object before the slots run. The moc file has to
// be included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(MathValuesTest)
#include "tst_math_values.moc"
