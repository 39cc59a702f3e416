// Layout facts that TeX and MathML Core define, measured on laid-out formulas (never on pixels).
#include "LayoutProbe.h"
#include "math/FontCollection.h"
#include "math/MathTable.h"
#include "math/MathmlReader.h"

#include <QTest>

using namespace noravi::math;

namespace {

constexpr float size = 100; // px per em, so that 1 px = 0.01 em
constexpr float tolerance = 0.01f;

float constant(MathConstant c) {
    const FontCollection& fonts = FontCollection::shared();
    return *fonts.mathTable().constant(c) * size / fonts.math().unitsPerEm();
}

} // namespace

class MathLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void fractionShifts_data();
    void fractionShifts();
    void fractionKeepsRuleGaps();
    void continuedFractionNumeratorsStandOnAStrut_data();
    void continuedFractionNumeratorsStandOnAStrut();
    void rulesTakeTheirOwnConstant_data();
    void rulesTakeTheirOwnConstant();
    void scriptShifts_data();
    void scriptShifts();
    void integralSubscriptsSitUnderTheSlant_data();
    void integralSubscriptsSitUnderTheSlant();
    void integralLimitsStandAlongTheSlant_data();
    void integralLimitsStandAlongTheSlant();
    void sizedDelimitersTakeKatexWidths_data();
    void sizedDelimitersTakeKatexWidths();
    void operatorNamesAsScripts_data();
    void operatorNamesAsScripts();
    void displayStyleFractionsInsideFractions();
    void katexArrowsTakeTheirOwnWidthOnTheAxis();
    void binomialDelimitersTakeTexSizes();
    void lineBreakInsideAGroupIsIgnored();
    void subscriptDropsBelowATallBase();
    void subAndSuperscriptKeepApart();
    void italicCorrectionMovesTheSuperscriptOnly();
    void lettersInARunDropTheirItalicCorrection();
    void delimitersGrowWithTheirContent();
    void leftRightTakeTexSizeSteps();
    void leftRightCentreOnTheAxis();
    void tallDelimitersGrowByWholeExtenders();
    void minusSizesDelimitersAsPlusDoes_data();
    void minusSizesDelimitersAsPlusDoes();
    void bigDelimitersTakeTheirFixedSizes();
    void delimitersInScriptsKeepTheFormulasSizes();
    void bigDelimitersInScriptsCentreOnTheFormulasAxis();
    void displaySumHasLimitsAboveAndBelow();
    void largeOperatorsPlaceLimitsFromTexBoxes();
    void textSumHasScriptsAtTheSide();
    void limitsSwitchSetsLimitsInTextStyle_data();
    void limitsSwitchSetsLimitsInTextStyle();
    void primesTakeTexWidths();
    void displayIntegralIsLargerThanTextIntegral();
    void radicalCoversItsBaseWithDegreeLeft();
    void largeRadicalSignsStandAsKatexDrawsThem();
    void radicalsInScriptsGrowAtTheFormulasSize();
    void accentSitsOnTheLettersAttachment();
    void stretchyArrowCoversItsLabels();
    void scriptsOverAndUnderKeepTexGaps();
    void overbraceSpansTheBase();
    void nestedBarsKeepTheGapsOfSingleBars_data();
    void nestedBarsKeepTheGapsOfSingleBars();
    void sizingCommandsTakeTheFormulasSize_data();
    void sizingCommandsTakeTheFormulasSize();
    void singleSymbolOperatorsCentreOnTheAxis_data();
    void singleSymbolOperatorsCentreOnTheAxis();
    void spacingFollowsAtomClasses_data();
    void spacingFollowsAtomClasses();
    void kernsAndRulesTakeTheTextStylesEm_data();
    void kernsAndRulesTakeTheTextStylesEm();
    void textSpacesAreAQuarterEm_data();
    void textSpacesAreAQuarterEm();
    void tableColumnsAlignAndTableCentersOnAxis();
    void rowGapsDeepenTheirRows();
    void lineBreaksStackLines();
    void matrixColumnsAreCentred();
    void arraysKeepTheirOuterColumnPadding();
    void paddingPhantomsAndFrames();
    void phantomsAreOrdinaryAtoms_data();
    void phantomsAreOrdinaryAtoms();
    void plainMathmlBoxesMeanWhatMathmlSays_data();
    void elementsWithTheWrongChildCountAreRows_data();
    void elementsWithTheWrongChildCountAreRows();
    void plainMathmlBoxesMeanWhatMathmlSays();
    void logosRaiseTheirAAndLowerTheirE();
    void ellipsesTakeTexWidths();
    void verticalAndDiagonalDotsStandAsTexSetsThem_data();
    void verticalAndDiagonalDotsStandAsTexSetsThem();
    void minusoIsDrawnFromAMinusAndACircle();
    void symbolsTakeKatexAdvances_data();
    void symbolsTakeKatexAdvances();
    void boldRelationsTakeTheBoldFace_data();
    void boldRelationsTakeTheBoldFace();
    void rulesArePaintedAsTheBrowserPaintsThem_data();
    void rulesArePaintedAsTheBrowserPaintsThem();
    void rulesTakeTheTextsColourUnlessColoured_data();
    void rulesTakeTheTextsColourUnlessColoured();
};

void MathLayoutTest::fractionShifts_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>("numeratorShift");
    QTest::addColumn<float>("denominatorShift");
    QTest::newRow("display") << "\\frac{a}{b}" << constant(MathConstant::FractionNumeratorDisplayStyleShiftUp)
                             << constant(MathConstant::FractionDenominatorDisplayStyleShiftDown);
    QTest::newRow("text") << "\\tfrac{a}{b}" << constant(MathConstant::FractionNumeratorShiftUp)
                          << constant(MathConstant::FractionDenominatorShiftDown);
}

void MathLayoutTest::fractionShifts() {
    QFETCH(QString, tex);
    QFETCH(float, numeratorShift);
    QFETCH(float, denominatorShift);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto fraction = probe.first(Element::Mfrac);
    const auto numerator = probe.first(Element::Mi, QStringLiteral("a"));
    const auto denominator = probe.first(Element::Mi, QStringLiteral("b"));
    QVERIFY(fraction && numerator && denominator);
    // Short letters need no more than the standard shifts.
    QCOMPARE_GE(fraction.baseline() - numerator.baseline(), numeratorShift - tolerance);
    QVERIFY(qAbs(fraction.baseline() - numerator.baseline() - numeratorShift) < 1);
    QVERIFY(qAbs(denominator.baseline() - fraction.baseline() - denominatorShift) < 1);
    // Numerator and denominator are centred over each other.
    QVERIFY(qAbs((numerator.left() + numerator.right()) - (denominator.left() + denominator.right())) < 1);
}

namespace {

// What a row of rulesTakeTheirOwnConstant measures, in pixels.
enum class Measure {
    NumeratorShift,     // the fraction's baseline to the numerator's
    DenominatorShift,   // the fraction's baseline to the denominator's
    FractionRule,       // the fraction bar's thickness
    BarGap,             // from the letter to its over- or underbar
    BarThickness,       // the bar's own thickness
    BarExtra,           // the room beyond the bar
    UpperLimitGap,      // from the operator's top to the upper limit's bottom
    LowerLimitBaseline, // from the operator's bottom to the lower limit's baseline
};

float measure(const LayoutProbe& probe, Measure what) {
    const auto fraction = probe.first(Element::Mfrac);
    const auto a = probe.first(Element::Mi, QStringLiteral("a"));
    const auto b = probe.first(Element::Mi, QStringLiteral("b"));
    const auto x = probe.first(Element::Mi, QStringLiteral("x"));
    const auto sum = probe.first(Element::Mo, QStringLiteral("∑"));
    const auto bar = probe.first(Element::Mo, QStringLiteral("‾"));
    const bool over = bar && x && bar.top() < x.top();
    auto ruleHeight = [](const Box& box) {
        for (const DrawItem& item : box.items)
            if (const auto* rule = std::get_if<RuleItem>(&item.shape))
                return float(rule->rect.height());
        return -1.0f;
    };
    switch (what) {
    case Measure::NumeratorShift:
        return fraction.baseline() - a.baseline();
    case Measure::DenominatorShift:
        return b.baseline() - fraction.baseline();
    case Measure::FractionRule:
        return ruleHeight(*fraction.box);
    case Measure::BarGap:
        return over ? x.top() - bar.bottom() : bar.top() - x.bottom();
    case Measure::BarThickness:
        return ruleHeight(*bar.box);
    case Measure::BarExtra:
        return over ? bar.top() - (probe.box().ascent > 0 ? -probe.box().ascent : 0)
                    : probe.box().descent - bar.bottom();
    case Measure::UpperLimitGap:
        return sum.top() - b.bottom();
    case Measure::LowerLimitBaseline:
        return a.baseline() - sum.bottom();
    }
    return -1;
}

} // namespace

// With a font whose MATH constants all differ, each rule shows which constant it took.
void MathLayoutTest::rulesTakeTheirOwnConstant_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("constant");
    using C = MathConstant;
    auto row = [](const char* name, const char* tex, Measure what, C constant) {
        QTest::newRow(name) << QString::fromUtf8(tex) << int(what) << int(constant);
    };
    row("display numerator", "\\frac{a}{b}", Measure::NumeratorShift,
        C::FractionNumeratorDisplayStyleShiftUp);
    row("display denominator", "\\frac{a}{b}", Measure::DenominatorShift,
        C::FractionDenominatorDisplayStyleShiftDown);
    row("text numerator", "\\tfrac{a}{b}", Measure::NumeratorShift, C::FractionNumeratorShiftUp);
    row("text denominator", "\\tfrac{a}{b}", Measure::DenominatorShift, C::FractionDenominatorShiftDown);
    row("fraction bar", "\\frac{a}{b}", Measure::FractionRule, C::FractionRuleThickness);
    row("overbar gap", "\\overline{x}", Measure::BarGap, C::OverbarVerticalGap);
    row("overbar thickness", "\\overline{x}", Measure::BarThickness, C::OverbarRuleThickness);
    row("overbar extra ascender", "\\overline{x}", Measure::BarExtra, C::OverbarExtraAscender);
    row("underbar gap", "\\underline{x}", Measure::BarGap, C::UnderbarVerticalGap);
    row("underbar thickness", "\\underline{x}", Measure::BarThickness, C::UnderbarRuleThickness);
    row("underbar extra descender", "\\underline{x}", Measure::BarExtra, C::UnderbarExtraDescender);
    row("upper limit gap", "\\sum_a^b", Measure::UpperLimitGap, C::UpperLimitGapMin);
    row("lower limit drop", "\\sum_a^b", Measure::LowerLimitBaseline, C::LowerLimitBaselineDropMin);
}

void MathLayoutTest::rulesTakeTheirOwnConstant() {
    QFETCH(QString, tex);
    QFETCH(int, what);
    QFETCH(int, constant);
    constexpr float big = 1000; // the font's constants are 5 units (5 px here) apart at least
    const LayoutProbe probe = LayoutProbe::fromTex(tex, big, &LayoutProbe::distinctConstantsFonts());
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const float measured = measure(probe, static_cast<Measure>(what));
    const float expected = probe.mathConstant(static_cast<MathConstant>(constant));
    QVERIFY2(qAbs(measured - expected) < 2,
             qPrintable(QStringLiteral("%1 px, the constant is %2 px").arg(measured).arg(expected)));
}

void MathLayoutTest::continuedFractionNumeratorsStandOnAStrut_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>("em"); // the numerator's baseline above the fraction's
    // TeX's \strut is 0.35 em deep: the numerator stands the display gap and that depth above the bar.
    const float strut = 0.35f * size;
    const float overBar = constant(MathConstant::AxisHeight) +
                          constant(MathConstant::FractionRuleThickness) / 2 +
                          constant(MathConstant::FractionNumDisplayStyleGapMin);
    QTest::newRow("cfrac") << "\\cfrac{1}{x}" << (overBar + strut) / size;
    QTest::newRow("cfrac in text style") << "\\textstyle\\cfrac{1}{x}" << (overBar + strut) / size;
    QTest::newRow("cfrac of a single token") << "\\cfrac1x" << (overBar + strut) / size;
    QTest::newRow("dfrac has no strut")
        << "\\dfrac{1}{x}" << constant(MathConstant::FractionNumeratorDisplayStyleShiftUp) / size;
}

void MathLayoutTest::continuedFractionNumeratorsStandOnAStrut() {
    QFETCH(QString, tex);
    QFETCH(float, em);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto fraction = probe.first(Element::Mfrac);
    const auto one = probe.first(Element::Mn, QStringLiteral("1"));
    QVERIFY(fraction && one);
    QVERIFY2(qAbs(fraction.baseline() - one.baseline() - em * size) < tolerance * size,
             qPrintable(QStringLiteral("%1 em").arg((fraction.baseline() - one.baseline()) / size)));
}

void MathLayoutTest::fractionKeepsRuleGaps() {
    // Tall content pushes the numerator up and the denominator down, keeping the display gap minimums.
    const LayoutProbe probe =
        LayoutProbe::fromTex(QStringLiteral("\\frac{\\frac{a}{b}}{\\frac{c}{d}}"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto fractions = probe.all(Element::Mfrac);
    QCOMPARE(fractions.size(), std::size_t(3));
    const auto& outer = fractions[0];
    const auto& numerator = fractions[1];
    const auto& denominator = fractions[2];
    const float axis = constant(MathConstant::AxisHeight);
    const float rule = constant(MathConstant::FractionRuleThickness);
    const float ruleTop = outer.baseline() - axis - rule / 2;
    const float ruleBottom = outer.baseline() - axis + rule / 2;
    QCOMPARE_GE(ruleTop - numerator.bottom(),
                constant(MathConstant::FractionNumDisplayStyleGapMin) - tolerance);
    QCOMPARE_GE(denominator.top() - ruleBottom,
                constant(MathConstant::FractionDenomDisplayStyleGapMin) - tolerance);
    // Inner fractions are in text style: their own shifts are the smaller text ones.
    const auto a = probe.first(Element::Mi, QStringLiteral("a"));
    QVERIFY(qAbs(numerator.baseline() - a.baseline() - constant(MathConstant::FractionNumeratorShiftUp)) <
            1.5f);
}

void MathLayoutTest::scriptShifts_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("script");
    QTest::addColumn<float>("expectedShift"); // positive up
    // TeX's sup1, sup2, sup3 and sub1 (KaTeX uses the same), not the math font's own shifts.
    QTest::newRow("display superscript") << "x^a"
                                         << "x"
                                         << "a" << 0.413f * size;
    QTest::newRow("text superscript") << "\\textstyle x^a"
                                      << "x"
                                      << "a" << 0.363f * size;
    QTest::newRow("subscript") << "x_a"
                               << "x"
                               << "a" << -0.15f * size;
    // In a denominator the style is cramped: superscripts rise less.
    QTest::newRow("cramped superscript") << "\\frac{1}{x^a}"
                                         << "x"
                                         << "a" << 0.289f * size;
    QTest::newRow("subscript of a subscripted letter") << "p_{N_2} + V"
                                                       << "p"
                                                       << "N" << -0.15f * size;
    // mhchem hangs the subscript from a phantom: TeX's small sub_drop keeps it at sub1.
    QTest::newRow("chemical subscript") << "\\ce{H2O}"
                                        << "H"
                                        << "2" << -0.15f * size;
}

void MathLayoutTest::scriptShifts() {
    QFETCH(QString, tex);
    QFETCH(QString, base);
    QFETCH(QString, script);
    QFETCH(float, expectedShift);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    auto find = [&](const QString& text) {
        for (Element element : {Element::Mi, Element::Mn}) {
            if (auto found = probe.first(element, text))
                return found;
        }
        return LayoutProbe::Found{};
    };
    const auto baseBox = find(base);
    const auto scriptBox = find(script);
    QVERIFY(baseBox && scriptBox);
    QVERIFY2(qAbs((baseBox.baseline() - scriptBox.baseline()) - expectedShift) < 0.5f,
             qPrintable(QStringLiteral("shift %1, expected %2")
                            .arg(baseBox.baseline() - scriptBox.baseline())
                            .arg(expectedShift)));
}

void MathLayoutTest::integralSubscriptsSitUnderTheSlant_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>("em"); // the superscript's start less the subscript's, KaTeX's italic correction
    QTest::newRow("display integral") << "\\int_a^b" << 0.44445f;
    QTest::newRow("text integral") << "\\textstyle\\int_a^b" << 0.19445f;
    QTest::newRow("display contour integral") << "\\oint_a^b" << 0.44445f;
    QTest::newRow("text double integral") << "\\textstyle\\iint_a^b" << 0.19445f;
}

void MathLayoutTest::integralSubscriptsSitUnderTheSlant() {
    QFETCH(QString, tex);
    QFETCH(float, em);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto sub = probe.first(Element::Mi, QStringLiteral("a"));
    const auto sup = probe.first(Element::Mi, QStringLiteral("b"));
    QVERIFY(sub && sup);
    QVERIFY2(qAbs(sup.left() - sub.left() - em * size) < 0.01f * size,
             qPrintable(QStringLiteral("%1 em").arg((sup.left() - sub.left()) / size)));
}

void MathLayoutTest::integralLimitsStandAlongTheSlant_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>(
        "em"); // the upper limit's centre less the lower limit's, KaTeX's italic correction
    QTest::newRow("display") << "\\int\\limits_a^a" << 0.44445f;
    QTest::newRow("text") << "\\textstyle\\int\\limits_a^a" << 0.19445f;
}

// TeX sets the upper limit half the italic correction right of the centre and the lower one as far left.
void MathLayoutTest::integralLimitsStandAlongTheSlant() {
    QFETCH(QString, tex);
    QFETCH(float, em);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto limits = probe.all(Element::Mi, QStringLiteral("a"));
    QCOMPARE(limits.size(), std::size_t(2));
    const auto& lower = limits[0];
    const auto& upper = limits[1];
    QVERIFY2(lower.baseline() > upper.baseline(), "the first a is the lower limit");
    QVERIFY2(qAbs(upper.left() - lower.left() - em * size) < 0.01f * size,
             qPrintable(QStringLiteral("%1 em").arg((upper.left() - lower.left()) / size)));
}

void MathLayoutTest::sizedDelimitersTakeKatexWidths_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("em");
    QTest::newRow("big parenthesis") << "\\bigl( x"
                                     << "(" << 0.45834f;
    QTest::newRow("Big parenthesis") << "\\Bigl( x"
                                     << "(" << 0.59722f;
    QTest::newRow("bigg parenthesis") << "\\biggl( x"
                                      << "(" << 0.73611f;
    QTest::newRow("Bigg parenthesis") << "\\Biggl( x"
                                      << "(" << 0.79167f;
    QTest::newRow("Big bracket") << "\\Big[ x"
                                 << "[" << 0.47222f;
    QTest::newRow("left parenthesis at a step") << "\\left( \\frac{a}{b} \\right."
                                                << "(" << 0.59722f;
    QTest::newRow("big arrow") << "\\bigl\\uparrow x"
                               << "↑" << 0.66667f;
    QTest::newRow("Bigg double arrow") << "\\Biggl\\Uparrow x"
                                       << "⇑" << 0.77778f;
    QTest::newRow("text size keeps the glyph's") << "\\left( x \\right."
                                                 << "(" << 0.389f;
}

void MathLayoutTest::sizedDelimitersTakeKatexWidths() {
    QFETCH(QString, tex);
    QFETCH(QString, text);
    QFETCH(float, em);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto delimiter = probe.first(Element::Mo, text);
    QVERIFY(delimiter);
    QVERIFY2(qAbs(delimiter.box->width - em * size) < 0.005f * size,
             qPrintable(QStringLiteral("%1 em").arg(delimiter.box->width / size)));
}

void MathLayoutTest::operatorNamesAsScripts_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("below"); // the name hangs below the base (else it is raised)
    // KaTeX writes these as script elements with a third child (the function application).
    QTest::newRow("T max") << "T_{\\max} = \\frac{\\ln 2}{k}"
                           << "T"
                           << "max" << true;
    QTest::newRow("C max") << "C_{\\max}"
                           << "C"
                           << "max" << true;
    QTest::newRow("V max over K") << "\\frac{V_{\\max}[S]}{K_m + [S]}"
                                  << "V"
                                  << "max" << true;
    QTest::newRow("superscript") << "x^{\\log}"
                                 << "x"
                                 << "log" << false;
    QTest::newRow("both scripts") << "x_{\\min}^{\\max}"
                                  << "x"
                                  << "min" << true;
    QTest::newRow("underset") << "\\underset{\\min}{f}"
                              << "f"
                              << "min" << true;
    QTest::newRow("overset") << "\\overset{\\lim}{f}"
                             << "f"
                             << "lim" << false;
}

void MathLayoutTest::operatorNamesAsScripts() {
    QFETCH(QString, tex);
    QFETCH(QString, base);
    QFETCH(QString, name);
    QFETCH(bool, below);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto baseBox = probe.first(Element::Mi, base);
    const auto nameBox = probe.first(Element::Mi, name);
    QVERIFY(baseBox && nameBox);
    if (below)
        QCOMPARE_GT(nameBox.baseline(), baseBox.baseline());
    else
        QCOMPARE_LT(nameBox.baseline(), baseBox.baseline());
    // Script size: the names' tall letters reach 0.68 em at full size.
    QCOMPARE_LT(nameBox.box->ascent, 0.55f * size);
}

void MathLayoutTest::displayStyleFractionsInsideFractions() {
    // \dfrac asks for display style wherever it stands; \tfrac for text style.
    const float display = constant(MathConstant::FractionNumeratorDisplayStyleShiftUp);
    const float text = constant(MathConstant::FractionNumeratorShiftUp);
    const struct {
        const char* tex;
        float shift;
    } cases[] = {{"\\frac{\\dfrac{a}{b}}{2}", display},
                 {"\\frac{1}{\\sqrt{\\dfrac{a}{b}}}", display},
                 {"\\frac{1}{\\dbinom{a}{b}}", display},
                 {"\\tfrac{a}{b}", text}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromUtf8(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto fractions = probe.all(Element::Mfrac);
        const auto a = probe.first(Element::Mi, "a");
        QVERIFY(!fractions.empty() && a);
        const auto& inner = fractions.back();
        QVERIFY2(qAbs(inner.baseline() - a.baseline() - c.shift) < 1,
                 qPrintable(QStringLiteral("%1: numerator shift %2, expected %3")
                                .arg(QString::fromUtf8(c.tex))
                                .arg(inner.baseline() - a.baseline())
                                .arg(c.shift)));
        // Display style keeps the letters at full size; text style makes them scripts.
        if (c.shift == display)
            QCOMPARE_GT(a.box->height(), 0.4f * size);
        else
            QCOMPARE_LT(a.box->height(), 0.4f * size);
    }
}

void MathLayoutTest::katexArrowsTakeTheirOwnWidthOnTheAxis() {
    // KaTeX draws an unlabelled arrow 1.469 em long (⇌ 1.75 em) and pads a label by 0.5 em on each side.
    const struct {
        const char* tex;
        const char* arrow;
        float minimum;
    } cases[] = {{"A \\xrightarrow{} B", "→", 1.469f},
                 {"\\ce{A -> B}", "→", 1.469f},
                 {"\\ce{A <=> B}", "⇌", 1.75f},
                 {"A \\xrightarrow{k_1} B", "→", 1.469f}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromUtf8(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto arrow = probe.first(Element::Mo, QString::fromUtf8(c.arrow));
        QVERIFY(arrow);
        QCOMPARE_GE(arrow.box->width, c.minimum * size - tolerance);
        QCOMPARE_LT(arrow.box->width, (c.minimum + 0.25f) * size);
        // Centred on the math axis, like the relation it is.
        const float middle = (arrow.top() + arrow.bottom()) / 2;
        QVERIFY2(qAbs(middle - (arrow.baseline() - constant(MathConstant::AxisHeight))) < 0.03f * size,
                 qPrintable(QStringLiteral("%1: arrow middle %2 em above the baseline")
                                .arg(QString::fromUtf8(c.tex))
                                .arg((arrow.baseline() - middle) / size)));
        if (const auto k = probe.first(Element::Mi, "k")) {
            QCOMPARE_GE(arrow.box->width, k.box->width + size - tolerance);
            QCOMPARE_LT(k.bottom(), arrow.top());
        }
    }
}

void MathLayoutTest::binomialDelimitersTakeTexSizes() {
    // TeX's delim1 (2.39 em) in display style and delim2 (1.01 em) in text style, whatever the content.
    const struct {
        const char* tex;
        float minimum;
        float maximum;
    } cases[] = {{"\\binom{m}{j}", 2.39f, 2.6f},
                 {"\\binom{\\frac{a}{b}}{j}", 2.39f, 2.6f},
                 {"\\tbinom{m}{j}", 1.01f, 1.25f}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromUtf8(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto open = probe.first(Element::Mo, "(");
        QVERIFY(open);
        QCOMPARE_GE(open.box->height(), c.minimum * size - tolerance);
        QCOMPARE_LE(open.box->height(), c.maximum * size);
        QVERIFY(qAbs((open.box->ascent - open.box->descent) / 2 - constant(MathConstant::AxisHeight)) < 0.5f);
    }
}

void MathLayoutTest::lineBreakInsideAGroupIsIgnored() {
    // TeX breaks a display only at its outer level.
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("a+{b\\\\c}+d"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto b = probe.first(Element::Mi, "b");
    const auto c = probe.first(Element::Mi, "c");
    QCOMPARE(c.baseline(), b.baseline());
    // b and c are one word: c follows b's width without its italic correction.
    QCOMPARE_GT(c.left(), b.right() - b.box->italicCorrection - tolerance);
}

void MathLayoutTest::subscriptDropsBelowATallBase() {
    // A character base takes the standard shift; a box base at least its depth plus the baseline drop.
    const LayoutProbe character = LayoutProbe::fromTex(QStringLiteral("x_i"), size);
    const LayoutProbe group = LayoutProbe::fromTex(QStringLiteral("{\\left(\\frac{a}{b}\\right)}_i"), size);
    QVERIFY(character.ok() && group.ok());
    const float characterDrop = character.first(Element::Mi, "i").baseline();
    const float baseBottom = group.first(Element::Mo, ")").bottom();
    const float groupDrop = group.first(Element::Mi, "i").baseline();
    // TeX's sub_drop of the script size: 0.071 em of it.
    QCOMPARE_GE(groupDrop, baseBottom + 0.071f * 0.7f * size - tolerance);
    QCOMPARE_GT(groupDrop, characterDrop + size * 0.2f);
}

void MathLayoutTest::subAndSuperscriptKeepApart() {
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("x_{\\frac{a}{b}}^{\\frac{c}{d}}"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    auto fractions = probe.all(Element::Mfrac);
    QCOMPARE(fractions.size(), std::size_t(2));
    std::sort(fractions.begin(), fractions.end(),
              [](const auto& a, const auto& b) { return a.baseline() < b.baseline(); });
    const auto& sup = fractions[0];
    const auto& sub = fractions[1];
    QCOMPARE_GE(sub.top() - sup.bottom(), constant(MathConstant::SubSuperscriptGapMin) - tolerance);
}

void MathLayoutTest::italicCorrectionMovesTheSuperscriptOnly() {
    // f leans right: its superscript starts after the italic correction, its subscript tucks under it.
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("f_a^b"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto f = probe.first(Element::Mi, "f");
    const auto sub = probe.first(Element::Mi, "a");
    const auto sup = probe.first(Element::Mi, "b");
    QVERIFY(f.box->italicCorrection > 0);
    QCOMPARE(sup.left(), f.right());
    QVERIFY(qAbs(sub.left() - (f.right() - f.box->italicCorrection)) < tolerance);
    // A letter without a slant overhang has both scripts at the same place.
    const LayoutProbe upright = LayoutProbe::fromTex(QStringLiteral("\\mathrm{x}_a^b"), size);
    QVERIFY(qAbs(upright.first(Element::Mi, "a").left() - upright.first(Element::Mi, "b").left()) <
            tolerance);
}

void MathLayoutTest::lettersInARunDropTheirItalicCorrection() {
    // A slanted F followed by a letter of its font with the same accent skew (KaTeX joins those into one
    // word) advances by its width alone; before a letter of another skew, a digit, a space or a letter
    // with scripts it keeps its italic correction.
    const struct {
        const char* tex;
        bool dropped;
    } cases[] = {{"FF", true},  {"FP", true},  {"Fx", false},   {"FN", true},
                 {"VN", false}, {"F2", false}, {"FF_1", false}, {"F\\,F", false}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto all = probe.all(Element::Mi);
        QVERIFY(!all.empty());
        const auto& f = all.front();
        QCOMPARE_GT(f.box->italicCorrection, probe.em(0.05f));
        float nextLeft = 0;
        for (const auto& found : probe.all(Element::Mn))
            nextLeft = found.left();
        if (all.size() > 1)
            nextLeft = all[1].left();
        float advance = nextLeft - f.left();
        if (QByteArray(c.tex).contains("\\,"))
            advance -= probe.em(3.0f / 18);
        const float expected = f.box->width - (c.dropped ? f.box->italicCorrection : 0);
        QVERIFY2(qAbs(advance - expected) < 0.5f, qPrintable(QStringLiteral("%1: %2, expected %3")
                                                                 .arg(QString::fromLatin1(c.tex))
                                                                 .arg(advance)
                                                                 .arg(expected)));
    }
}

void MathLayoutTest::delimitersGrowWithTheirContent() {
    const QStringList contents{QStringLiteral("x"), QStringLiteral("\\frac{a}{b}"),
                               QStringLiteral("\\frac{\\frac{a}{b}}{c}"),
                               QStringLiteral("\\frac{\\frac{\\frac{a}{b}}{c}}{d}")};
    float previous = 0;
    for (const QString& content : contents) {
        const LayoutProbe probe =
            LayoutProbe::fromTex(QStringLiteral("\\left(") + content + QStringLiteral("\\right)"), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto open = probe.first(Element::Mo, "(");
        const auto row = probe.box();
        QVERIFY(open);
        const float height = open.box->height();
        QCOMPARE_GT(height, previous);
        previous = height;
        // TeX's delimiter rule: at least 90.1% of twice the content's extent from the axis.
        float extent = 0;
        for (const auto& fraction : probe.all(Element::Mfrac)) {
            const float axis = constant(MathConstant::AxisHeight);
            extent = std::max({extent, -(fraction.top() + axis), fraction.bottom() + axis});
        }
        if (extent > 0)
            QCOMPARE_GE(height, 2 * extent * 0.901f - tolerance);
        // Symmetric around the axis.
        QVERIFY(qAbs((open.box->ascent - open.box->descent) / 2 - constant(MathConstant::AxisHeight)) < 0.5f);
        Q_UNUSED(row);
    }
}

void MathLayoutTest::leftRightTakeTexSizeSteps() {
    // \left and \right take the first of TeX's sizes (1.2, 1.8, 2.4, 3.0 em) that is taller than the rule
    // asks for: here about 2 em, so the 2.4 em size, not a finer variant of the font in between.
    for (const char* tex : {"\\left[\\frac{u+1}{v}\\right]", "\\left(\\frac{24}{0.03 \\cdot 40}\\right)"}) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto fence = probe.all(Element::Mo).front();
        QVERIFY2(
            fence.box->height() > 2.35f * size && fence.box->height() < 2.5f * size,
            qPrintable(
                QStringLiteral("%1: %2 em").arg(QString::fromLatin1(tex)).arg(fence.box->height() / size)));
    }
}

void MathLayoutTest::leftRightCentreOnTheAxis() {
    // TeX sizes \left and \right by the content's farthest reach from the axis, both ways: a rule of 1 em
    // standing on the baseline reaches 0.75 em above the axis, asks for 1.35 em and gets the 1.8 em size.
    const LayoutProbe probe =
        LayoutProbe::fromTex(QStringLiteral("\\left\\{\\rule{0.1em}{1em}\\right."), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto fence = probe.first(Element::Mo, "{");
    QVERIFY(fence);
    QVERIFY2(fence.box->height() > 1.75f * size && fence.box->height() < 1.85f * size,
             qPrintable(QStringLiteral("%1 em").arg(fence.box->height() / size)));
    const float axis = constant(MathConstant::AxisHeight);
    QVERIFY2(qAbs((fence.top() + fence.bottom()) / 2 + axis) < tolerance * size,
             qPrintable(QStringLiteral("centre %1 em").arg((fence.top() + fence.bottom()) / 2 / size)));
}

void MathLayoutTest::tallDelimitersGrowByWholeExtenders() {
    // Beyond \Bigg, TeX stacks pieces: top and bottom make 3.6 em, each extender 0.6 em more. Three rows
    // of a matrix (3.6 em) ask for 3.24 em: 3.6 em, not a delimiter cut to the rule's size. Rows of cases
    // are 1.2 times taller (4.32 em): the rule asks for 3.89 em, so one extender more.
    const struct {
        const char* tex;
        const char* fence;
        float em;
    } cases[] = {{"\\begin{pmatrix} a \\\\ b \\\\ c \\end{pmatrix}", "(", 3.6f},
                 {"\\begin{bmatrix} a \\\\ b \\\\ c \\end{bmatrix}", "[", 3.6f},
                 {"\\begin{cases} a \\\\ b \\\\ c \\end{cases}", "{", 4.2f},
                 {"\\begin{pmatrix} a \\\\ b \\\\ c \\\\ d \\end{pmatrix}", "(", 4.8f},
                 {"\\left(\\begin{matrix} a \\\\ b \\\\ c \\\\ d \\\\ e \\end{matrix}\\right)", ")", 6.0f}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto fence = probe.first(Element::Mo, QString::fromLatin1(c.fence));
        QVERIFY(fence);
        QVERIFY2(qAbs(fence.box->height() - probe.em(c.em)) < probe.em(0.05f),
                 qPrintable(QStringLiteral("%1: %2 em, expected %3")
                                .arg(QString::fromLatin1(c.tex))
                                .arg(fence.box->height() / size)
                                .arg(c.em)));
    }
}

void MathLayoutTest::minusSizesDelimitersAsPlusDoes_data() {
    // TeX's minus has the box of the plus, far beyond its ink: a superscript minus pushes a \left( to the
    // next size as a plus does, and a denominator n-1 makes a radical one size taller.
    QTest::addColumn<QString>("tex");
    QTest::addColumn<int>("element");
    QTest::addColumn<float>("minimumEm");
    QTest::addColumn<float>("maximumEm");
    const int mo = int(Element::Mo);
    const int msqrt = int(Element::Msqrt);
    QTest::newRow("plain letter") << "\\left(x\\right)" << mo << 0.95f << 1.1f;
    QTest::newRow("superscript plus") << "\\left(x^+\\right)" << mo << 1.15f << 1.3f;
    QTest::newRow("superscript minus") << "\\left(x^-\\right)" << mo << 1.15f << 1.3f;
    QTest::newRow("bicarbonate") << "\\left([\\mathrm{HCO_3^-}]\\right)" << mo << 1.15f << 1.3f;
    QTest::newRow("standard deviation")
        << "\\sqrt{\\frac{\\sum_{i=1}^{n}(x_i - \\bar{x})^2}{n-1}}" << msqrt << 2.9f << 3.3f;
}

void MathLayoutTest::minusSizesDelimitersAsPlusDoes() {
    QFETCH(QString, tex);
    QFETCH(int, element);
    QFETCH(float, minimumEm);
    QFETCH(float, maximumEm);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto found = element == int(Element::Mo) ? probe.first(Element::Mo, QStringLiteral("("))
                                                   : probe.first(Element::Msqrt);
    QVERIFY(found);
    const float em = found.box->height() / size;
    QVERIFY2(em >= minimumEm && em <= maximumEm, qPrintable(QStringLiteral("%1 em").arg(em)));
}

void MathLayoutTest::bigDelimitersTakeTheirFixedSizes() {
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("\\big( \\Big( \\bigg( \\Bigg( x"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto parens = probe.all(Element::Mo, "(");
    QCOMPARE(parens.size(), std::size_t(4));
    const float minimum[] = {1.2f, 1.8f, 2.4f, 3.0f};
    for (std::size_t i = 0; i < parens.size(); ++i) {
        QCOMPARE_GE(parens[i].box->height(), probe.em(minimum[i]) - tolerance);
        if (i > 0)
            QCOMPARE_GT(parens[i].box->height(), parens[i - 1].box->height());
    }
}

void MathLayoutTest::delimitersInScriptsKeepTheFormulasSizes() {
    // In a script, \big is 1.2 em of the formula's size, even alone; \binom's delimiters ask for 1.01 em
    // of the script, so take \big's 1.2 em; \left around a letter takes the script glyph, the
    // script-script one only in script-script style; a rule of 1 em asks for 1.49 em of the formula.
    const struct {
        const char* tex;
        const char* fence;
        float em;
    } cases[] = {{"a^{\\big|}", "∣", 1.2f},
                 {"{\\scriptstyle \\binom a b}", "(", 1.2f},
                 {"a^{\\left( x \\right)}", "(", 0.7f},
                 {"a^{a^{\\left( x \\right)}}", "(", 0.5f},
                 {"x^{\\left\\{\\rule{0.1em}{1em}\\right.}", "{", 1.8f}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto fence = probe.first(Element::Mo, QString::fromUtf8(c.fence));
        QVERIFY2(fence, c.tex);
        QVERIFY2(
            qAbs(fence.box->height() - probe.em(c.em)) < probe.em(0.04f),
            qPrintable(
                QStringLiteral("%1: %2 em").arg(QString::fromLatin1(c.tex)).arg(fence.box->height() / size)));
    }
}

void MathLayoutTest::bigDelimitersInScriptsCentreOnTheFormulasAxis() {
    // \big in a script is drawn at the formula's size and centred on the formula's axis above the script's
    // baseline, not on the script's.
    for (const char* tex : {"a^{\\big(}", "a^{x^{\\big(}}"}) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto fence = probe.first(Element::Mo, "(");
        QVERIFY(fence);
        const float centre = fence.baseline() - (fence.top() + fence.bottom()) / 2;
        QVERIFY2(qAbs(centre - constant(MathConstant::AxisHeight)) < tolerance * size,
                 qPrintable(QStringLiteral("%1: %2 em").arg(QString::fromLatin1(tex)).arg(centre / size)));
    }
}

void MathLayoutTest::largeOperatorsPlaceLimitsFromTexBoxes() {
    // TeX's sums, products and unions stand in boxes of 1.05 em above and 0.55 em below the baseline in
    // display style, a little beyond their ink; the limits keep their gaps (0.2 em above an n) from that
    // box.
    const struct {
        const char* tex;
        const char* op;
        float ascent;
        float descent;
    } cases[] = {{"\\sum_{i=1}^{n} x", "∑", 1.05f, 0.55f},
                 {"\\prod_{i=1}^{n} x", "∏", 1.05f, 0.55f},
                 {"\\bigcup_{i=1}^{n} x", "⋃", 1.05f, 0.55f}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto op = probe.first(Element::Mo, QString::fromUtf8(c.op));
        const auto over = probe.first(Element::Mi, "n");
        QVERIFY2(op && over, c.tex);
        const QString what = QStringLiteral("%1: box %2/%3, n's bottom %4")
                                 .arg(QString::fromLatin1(c.tex))
                                 .arg(op.box->ascent)
                                 .arg(op.box->descent)
                                 .arg(over.bottom());
        QVERIFY2(qAbs(op.box->ascent - c.ascent * size) < 1.5f, qPrintable(what));
        QVERIFY2(qAbs(op.box->descent - c.descent * size) < 1.5f, qPrintable(what));
        QVERIFY2(qAbs(-over.bottom() - (c.ascent + 0.2f) * size) < 2, qPrintable(what));
    }
}

void MathLayoutTest::displaySumHasLimitsAboveAndBelow() {
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("\\sum_{i=1}^{n} i"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto sum = probe.first(Element::Mo, QStringLiteral("∑"));
    const auto under = probe.first(Element::Mn, "1");
    const auto over = probe.first(Element::Mi, "n");
    QVERIFY(sum && under && over);
    QCOMPARE_GE(under.top() - sum.bottom(), constant(MathConstant::LowerLimitGapMin) - tolerance);
    QCOMPARE_GE(under.baseline() - sum.bottom(),
                constant(MathConstant::LowerLimitBaselineDropMin) - tolerance);
    QCOMPARE_GE(sum.top() - over.bottom(), constant(MathConstant::UpperLimitGapMin) - tolerance);
    // TeX's big_op_spacing5 (0.1 em) beyond both limits.
    const auto limits = probe.first(Element::Munderover);
    QVERIFY(qAbs((over.top() - limits.top()) - 0.1f * size) < tolerance);
    const float underBottom = std::max(under.bottom(), probe.first(Element::Mi, "i").bottom());
    QVERIFY(qAbs((limits.bottom() - underBottom) - 0.1f * size) < tolerance);
    // The limits are centred on the operator.
    const float centre = (sum.left() + sum.right()) / 2;
    QVERIFY(qAbs((over.left() + over.right()) / 2 - centre) < 0.5f);
    // Display size: at least DisplayOperatorMinHeight tall.
    QCOMPARE_GE(sum.box->height(), constant(MathConstant::DisplayOperatorMinHeight) - tolerance);
}

void MathLayoutTest::textSumHasScriptsAtTheSide() {
    // In text style the same limits are movable: they become scripts.
    const LayoutProbe probe = LayoutProbe::fromMathml(
        QStringLiteral(
            "<math display=\"inline\"><munderover><mo>∑</mo><mi>i</mi><mi>n</mi></munderover></math>"),
        size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto sum = probe.first(Element::Mo);
    const auto sub = probe.first(Element::Mi, "i");
    const auto sup = probe.first(Element::Mi, "n");
    QCOMPARE_GE(sub.left(), sum.right() - sum.box->italicCorrection - tolerance);
    QCOMPARE_GE(sup.left(), sum.right() - tolerance);
    QCOMPARE_LT(sup.baseline(), sum.baseline());
    QCOMPARE_GT(sub.baseline(), sum.baseline());
    QCOMPARE_LT(sum.box->height(), constant(MathConstant::DisplayOperatorMinHeight));
}

void MathLayoutTest::limitsSwitchSetsLimitsInTextStyle_data() {
    QTest::addColumn<QString>("tex");
    QTest::newRow("integral, sub first") << "\\textstyle\\int\\limits_{y+4-a}^x z";
    QTest::newRow("integral, sup first") << "\\textstyle\\int\\limits^x_{y+4-a} z";
    QTest::newRow("mathop") << "\\textstyle\\mathop{\\int}\\limits_{y+4-a}^{x} z";
    QTest::newRow("sum") << "\\textstyle\\sum\\limits_{y+4-a}^x z";
}

void MathLayoutTest::limitsSwitchSetsLimitsInTextStyle() {
    // \limits puts both limits over and under the operator in text style too, as KaTeX draws it.
    QFETCH(QString, tex);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto integral =
        tex.contains(u"sum") ? probe.first(Element::Mo, "∑") : probe.first(Element::Mo, "∫");
    const auto over = probe.first(Element::Mi, "x");
    const auto under = probe.first(Element::Mi, "y");
    const auto after = probe.first(Element::Mi, "z");
    QVERIFY(integral && over && under && after);
    QCOMPARE_LT(over.bottom(), integral.top());
    QCOMPARE_GT(under.top(), integral.bottom());
    QCOMPARE_LT(over.left(), integral.right());
    QCOMPARE_LT(under.left(), integral.left());
    QCOMPARE_GE(after.left(), under.right());
}

void MathLayoutTest::primesTakeTexWidths() {
    // TeX's primes are 0.275 em of the script apart and start at the letter's edge.
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("x'''"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto x = probe.first(Element::Mi, "x");
    const auto primes = probe.all(Element::Mo, "′");
    QCOMPARE(primes.size(), std::size_t(3));
    const float scriptEm =
        *FontCollection::shared().mathTable().constant(MathConstant::ScriptPercentScaleDown) * size / 100;
    QVERIFY(qAbs(primes[0].left() - x.right()) < tolerance * size);
    for (std::size_t i = 1; i < primes.size(); ++i)
        QVERIFY2(
            qAbs(primes[i].left() - primes[i - 1].left() - 0.275f * scriptEm) < tolerance * size,
            qPrintable(QStringLiteral("%1 em").arg((primes[i].left() - primes[i - 1].left()) / scriptEm)));
}

void MathLayoutTest::displayIntegralIsLargerThanTextIntegral() {
    const LayoutProbe display = LayoutProbe::fromTex(QStringLiteral("\\int f"), size);
    const LayoutProbe text = LayoutProbe::fromTex(QStringLiteral("\\textstyle\\int f"), size);
    QVERIFY(display.ok() && text.ok());
    const auto big = display.first(Element::Mo);
    const auto small = text.first(Element::Mo);
    QCOMPARE_GT(big.box->height(), small.box->height() * 1.3f);
    for (const auto& integral : {big, small}) {
        const float middle = (integral.box->ascent - integral.box->descent) / 2;
        QVERIFY(qAbs(middle - constant(MathConstant::AxisHeight)) < 0.5f);
    }
}

void MathLayoutTest::radicalCoversItsBaseWithDegreeLeft() {
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("\\sqrt[3]{\\frac{a}{b}}"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto root = probe.first(Element::Mroot);
    const auto base = probe.first(Element::Mfrac);
    const auto degree = probe.first(Element::Mn, "3");
    QVERIFY(root && base && degree);
    QCOMPARE_LT(degree.right(), base.left());
    QCOMPARE_LT(degree.baseline(), root.baseline());
    const float gap = constant(MathConstant::RadicalDisplayStyleVerticalGap);
    const float rule = constant(MathConstant::RadicalRuleThickness);
    QCOMPARE_GE(base.top() - root.top(),
                gap + rule + constant(MathConstant::RadicalExtraAscender) - tolerance);
    QCOMPARE_GE(root.bottom(), base.bottom() - tolerance);
}

void MathLayoutTest::largeRadicalSignsStandAsKatexDrawsThem() {
    // The sizes of 1.2 to 3 em are drawn (size + 0.08 em) / 1.08 tall, the sign's top on the rule; an
    // assembly beyond them covers all of its content.
    const struct {
        const char* tex;
        float signEm;
    } cases[] = {{"\\sqrt{\\rule{1pt}{0.9em}}", 1.28f / 1.08f},
                 {"\\sqrt{\\rule{1pt}{1.7em}}", 2.48f / 1.08f},
                 {"\\sqrt{\\rule{1pt}{2.7em}}", 3.08f / 1.08f},
                 {"\\sqrt{\\rule{1pt}{4em}}", 4.188f}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto root = probe.first(Element::Msqrt);
        QVERIFY(root);
        QRectF sign;
        float ruleTop = 0;
        for (const DrawItem& item : root.box->items) {
            if (const auto* path = std::get_if<PathItem>(&item.shape))
                sign = path->path.boundingRect();
            else if (const auto* rule = std::get_if<RuleItem>(&item.shape))
                ruleTop = float(rule->rect.top());
        }
        QVERIFY2(qAbs(sign.height() - probe.em(c.signEm)) < 1.5,
                 qPrintable(
                     QStringLiteral("%1: %2 em").arg(QString::fromLatin1(c.tex)).arg(sign.height() / size)));
        QVERIFY(qAbs(sign.top() - ruleTop) < 1);
    }
}

void MathLayoutTest::radicalsInScriptsGrowAtTheFormulasSize() {
    // In a script the script's own sign covers a letter; a radical over a radical takes the next sign of
    // the formula's size, as wide as a \\sqrt of the text.
    const LayoutProbe text = LayoutProbe::fromTex(QStringLiteral("\\sqrt{x}"), size);
    const LayoutProbe script = LayoutProbe::fromTex(QStringLiteral("a^{\\sqrt{\\sqrt{x}}}"), size);
    QVERIFY2(text.ok() && script.ok(), qPrintable(text.error() + script.error()));
    const float textSign = text.first(Element::Mi, "x").left() - text.first(Element::Msqrt).left();
    const auto radicals = script.all(Element::Msqrt);
    QCOMPARE(radicals.size(), std::size_t(2));
    const float outerSign = radicals[1].left() - radicals[0].left();
    const float innerSign = script.first(Element::Mi, "x").left() - radicals[1].left();
    const float scale =
        *FontCollection::shared().mathTable().constant(MathConstant::ScriptPercentScaleDown) / 100;
    QVERIFY2(qAbs(innerSign - scale * textSign) < tolerance * size,
             qPrintable(QString::number(innerSign / textSign)));
    QVERIFY2(qAbs(outerSign - textSign) < tolerance * size,
             qPrintable(QString::number(outerSign / textSign)));
}

void MathLayoutTest::accentSitsOnTheLettersAttachment() {
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("\\hat{f}"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto base = probe.first(Element::Mi, "f");
    const auto accent = probe.first(Element::Mo);
    QVERIFY(base && accent && base.box->topAccentAttachment && accent.box->topAccentAttachment);
    QVERIFY(qAbs((base.left() + *base.box->topAccentAttachment) -
                 (accent.left() + *accent.box->topAccentAttachment)) < tolerance);
    // The f's attachment is right of its middle: the accent follows the slant.
    QCOMPARE_GT(*base.box->topAccentAttachment, base.box->width / 2 - base.box->italicCorrection);
    QCOMPARE_LT(accent.bottom(), base.top() + size * 0.1f);
}

void MathLayoutTest::stretchyArrowCoversItsLabels() {
    const LayoutProbe probe = LayoutProbe::fromTex(
        QStringLiteral("A \\xrightarrow[\\text{abajo}]{\\text{hidrólisis lenta}} B"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto arrow = probe.first(Element::Mo, QStringLiteral("→"));
    // KaTeX keeps the spaces of \text as no-break spaces.
    const auto label = probe.first(Element::Mtext, QStringLiteral("hidrólisis\u00A0lenta"));
    QVERIFY(arrow && label);
    QCOMPARE_GE(arrow.box->width, label.box->width - tolerance);
    QCOMPARE_LT(label.bottom(), arrow.top());
}

void MathLayoutTest::scriptsOverAndUnderKeepTexGaps() {
    // TeX sets \\stackrel, \\overset and \\underset as operator limits (above: a 0.111 em gap and a 0.2 em
    // rise at least; below: 0.167 em and a 0.6 em drop), and arrow labels 0.111 em from the arrow, where a
    // label's depth up to 0.25 em does not count.
    const struct {
        const char* tex;
        const char* base;
        const char* script;
        bool over;
        float gapEm; // from the base's ink to the script's baseline (over) or top (under)
    } cases[] = {{"a \\stackrel{?}{=} b", "=", "?", true, 0.2f},
                 {"\\overset{a}{x}", "x", "a", true, 0.2f},
                 {"\\underset{a}{x}", "x", "a", false, -1},
                 {"A \\xrightarrow{k_1} B", "→", "k", true, 0.111f},
                 {"A \\xrightarrow[x]{} B", "→", "x", false, 0.111f},
                 // A brace is no limit: it sits 0.1 em from its base.
                 {"\\underbrace{x}", "x", "⏟", false, 0.1f},
                 {"\\overbrace{x}", "x", "⏞", true, 0.1f}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        auto find = [&](const char* text) {
            for (Element e : {Element::Mo, Element::Mi, Element::Mtext})
                if (const auto found = probe.first(e, QString::fromUtf8(text)))
                    return found;
            return LayoutProbe::Found{};
        };
        const auto base = find(c.base);
        const auto script = find(c.script);
        QVERIFY2(base && script, c.tex);
        // A brace's gap is to its ink; a letter's rise is to its baseline.
        const bool brace = QString::fromUtf8(c.script) == QStringLiteral("⏞");
        const float gap = c.over ? base.top() - (brace ? script.bottom() : script.baseline())
                                 : script.top() - base.bottom();
        float expected = c.gapEm * size;
        if (c.gapEm < 0) // \\underset: TeX's 0.6 em drop less the script's height, 0.167 em at least
            expected = std::max(0.167f * size, 0.6f * size - script.box->ascent);
        QVERIFY2(qAbs(gap - expected) < 1.5f, qPrintable(QStringLiteral("%1: gap %2, expected %3")
                                                             .arg(QString::fromLatin1(c.tex))
                                                             .arg(gap)
                                                             .arg(expected)));
    }
}

void MathLayoutTest::nestedBarsKeepTheGapsOfSingleBars_data() {
    QTest::addColumn<QString>("nested");
    QTest::addColumn<QString>("single");
    QTest::addColumn<bool>("over"); // which bar of the nested pair is compared
    QTest::newRow("overline over underline")
        << QStringLiteral("\\overline{\\underline{x}}") << QStringLiteral("\\overline{x}") << true;
    QTest::newRow("underline under overline")
        << QStringLiteral("\\underline{\\overline{x}}") << QStringLiteral("\\underline{x}") << false;
}

// An overline over an underlined box stands where it stands over the letter: the underline is below.
void MathLayoutTest::nestedBarsKeepTheGapsOfSingleBars() {
    QFETCH(QString, nested);
    QFETCH(QString, single);
    QFETCH(bool, over);
    const LayoutProbe a = LayoutProbe::fromTex(nested, size);
    const LayoutProbe b = LayoutProbe::fromTex(single, size);
    QVERIFY2(a.ok() && b.ok(), qPrintable(a.error() + b.error()));
    const auto bars = a.all(Element::Mo, QStringLiteral("\u203E"));
    const auto bar = b.first(Element::Mo, QStringLiteral("\u203E"));
    QCOMPARE(bars.size(), std::size_t(2));
    QVERIFY(bar);
    // The outer element's bar is the last one in the tree.
    const auto& outer = bars.back();
    QCOMPARE_LT(qAbs((over ? outer.top() : outer.bottom()) - (over ? bar.top() : bar.bottom())), 0.5f);
}

void MathLayoutTest::overbraceSpansTheBase() {
    // Braces are drawn 0.548 em tall, 0.1 em from the base, with the label 0.2 em beyond them.
    const struct {
        const char* tex;
        const char* brace;
        const char* label;
        bool over;
    } cases[] = {{"\\overbrace{a+b+c+d}^{n}", "⏞", "n", true},
                 {"\\underbrace{a+b+c+d}_{n}", "⏟", "n", false}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromUtf8(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto brace = probe.first(Element::Mo, QString::fromUtf8(c.brace));
        const auto a = probe.first(Element::Mi, "a");
        const auto d = probe.first(Element::Mi, "d");
        const auto label = probe.first(Element::Mi, QString::fromUtf8(c.label));
        QVERIFY(brace && a && d && label);
        QCOMPARE_GE(brace.box->width, (d.right() - a.left()) - tolerance);
        QVERIFY2(qAbs(brace.box->height() - probe.em(0.548f)) < 1,
                 qPrintable(QString::number(brace.box->height())));
        const auto b = probe.first(Element::Mi, "b");    // the tallest letter
        const auto plus = probe.first(Element::Mo, "+"); // the deepest
        const float baseGap = c.over ? b.top() - brace.bottom() : brace.top() - plus.bottom();
        const float labelGap = c.over ? brace.top() - label.bottom() : label.top() - brace.bottom();
        QVERIFY2(qAbs(baseGap - probe.em(0.1f)) < 2,
                 qPrintable(QStringLiteral("%1: base gap %2").arg(c.tex).arg(baseGap)));
        QVERIFY2(qAbs(labelGap - probe.em(0.2f)) < 2,
                 qPrintable(QStringLiteral("%1: label gap %2").arg(c.tex).arg(labelGap)));
    }
}

void MathLayoutTest::sizingCommandsTakeTheFormulasSize_data() {
    // \Huge is 2.488 times the formula's size wherever it stands, in a superscript or a second-level one.
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>("em");
    QTest::newRow("outside scripts") << "\\Huge y" << 2.488f;
    QTest::newRow("superscript") << "x^{\\Huge y}" << 2.488f;
    QTest::newRow("second-level superscript") << "i^{i^{\\Huge y}}" << 2.488f;
    QTest::newRow("smaller size in a superscript") << "x^{\\scriptsize y}" << 0.7f;
    QTest::newRow("numerator") << "\\frac{\\Huge y}{2}" << 2.488f;
    // Scripts of a sizing command take TeX's script sizes of that size: \Huge's are \huge and \LARGE.
    QTest::newRow("superscript of huge") << "\\Huge x^y" << 2.074f;
    QTest::newRow("second-level superscript of huge") << "\\Huge x^{x^y}" << 1.728f;
    QTest::newRow("superscript of footnotesize") << "\\footnotesize x^y" << 0.6f;
}

void MathLayoutTest::sizingCommandsTakeTheFormulasSize() {
    QFETCH(QString, tex);
    QFETCH(float, em);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto y = probe.first(Element::Mi, QStringLiteral("y"));
    QVERIFY(y && y.box->glyph);
    QVERIFY2(qAbs(y.box->glyphSize - probe.em(em)) < 0.5f, qPrintable(QString::number(y.box->glyphSize)));
}

void MathLayoutTest::singleSymbolOperatorsCentreOnTheAxis_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("centred"); // else on the baseline
    QTest::newRow("letter") << "\\mathop{\\delta}e"
                            << "δ" << true;
    QTest::newRow("letter in text style") << "\\textstyle a\\mathop{\\delta}e"
                                          << "δ" << true;
    QTest::newRow("plus") << "a\\mathop+b"
                          << "+" << true;
    // With scripts it stays a symbol on the baseline, its scripts set as on a letter.
    QTest::newRow("with a subscript") << "\\mathop{\\delta}\\nolimits_1 x"
                                      << "δ" << false;
}

// TeX's rule 13: an operator of one symbol is centred on the axis; it is no large operator of TeX's
// sizes, so its box is the symbol's.
void MathLayoutTest::singleSymbolOperatorsCentreOnTheAxis() {
    QFETCH(QString, tex);
    QFETCH(QString, symbol);
    QFETCH(bool, centred);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    auto found = probe.first(Element::Mo, symbol);
    if (!found)
        found = probe.first(Element::Mi, symbol);
    QVERIFY(found);
    const float middle = found.baseline() - (found.top() + found.bottom()) / 2;
    const float axis = constant(MathConstant::AxisHeight);
    if (centred)
        QVERIFY2(qAbs(middle - axis) < tolerance * size, qPrintable(QString::number(middle / size)));
    else
        QCOMPARE(found.baseline(), 0.0f);
    QCOMPARE_LT(found.box->height(), 0.9f * size);
}

void MathLayoutTest::spacingFollowsAtomClasses_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<float>("mu"); // expected TeX space between them, in mu (1/18 em)
    QTest::newRow("relation") << "a=b"
                              << "a"
                              << "=" << 5.0f;
    QTest::newRow("binary") << "a+b"
                            << "a"
                            << "+" << 4.0f;
    QTest::newRow("unary minus after relation") << "a=-b"
                                                << "−"
                                                << "b" << 0.0f;
    QTest::newRow("punctuation") << "a,b"
                                 << ","
                                 << "b" << 3.0f;
    QTest::newRow("function name") << "\\sin x"
                                   << "sin"
                                   << "x" << 3.0f;
    QTest::newRow("no space in scripts") << "x^{a+b}"
                                         << "a"
                                         << "+" << 0.0f;
    // \mathop of one symbol is an operator without limits: thin spaces on both sides.
    QTest::newRow("mathop of a letter, before") << "c\\mathop{\\delta}e"
                                                << "c"
                                                << "δ" << 3.0f;
    QTest::newRow("mathop of a letter, after") << "c\\mathop{\\delta}e"
                                               << "δ"
                                               << "e" << 3.0f;
    QTest::newRow("mathop of a plus") << "a\\mathop+b"
                                      << "+"
                                      << "b" << 3.0f;
    QTest::newRow("mathop inside mathrel") << "f\\mathrel{\\mathop{:}}=g"
                                           << "f"
                                           << ":" << 5.0f;
    QTest::newRow("mathop of a colon") << "b\\mathop:c"
                                       << "b"
                                       << ":" << 3.0f;
    // \not is a relation of no width before what it negates: thick spaces on both sides.
    QTest::newRow("not before a letter") << "ab\\not xy"
                                         << "b"
                                         << "x" << 10.0f;
    QTest::newRow("not before a group") << "a\\not{bc}"
                                        << "a"
                                        << "b" << 10.0f;
    QTest::newRow("not after a relation") << "a=\\not{bc}"
                                          << "="
                                          << "b" << 5.0f;
    QTest::newRow("thin space command") << "f\\,dx"
                                        << "f"
                                        << "d" << 3.0f;
    // \dots is an Inner atom: a thin space after a comma and before the next one.
    QTest::newRow("comma before dots") << "1, \\dots, n"
                                       << ","
                                       << "…" << 3.0f;
    QTest::newRow("dots before comma") << "\\dots, n"
                                       << "…"
                                       << "," << 3.0f;
    QTest::newRow("not equal") << "a \\not= b"
                               << "a"
                               << "≠" << 5.0f;
    QTest::newRow("stackrel") << "a \\stackrel{?}{=} b"
                              << "a"
                              << "=" << 5.0f;
    QTest::newRow("bold relation") << "a \\boldsymbol{=} b"
                                   << "a"
                                   << "=" << 5.0f;
    QTest::newRow("relation made of markup") << "a \\mathrel{\\boldsymbol{=}} b"
                                             << "="
                                             << "b" << 5.0f;
    // A style or colour switch is no group: an operator opening it spaces with the atom before the
    // switch, in the row's mu, unless the operator is in a script style.
    // A \left…\right group is an Inner atom, also with a null delimiter on one side.
    QTest::newRow("inner with a null delimiter") << "a\\left( x \\right."
                                                 << "a"
                                                 << "(" << 3.0f;
    // A binomial is one ordinary atom, although its delimiters are fences as \left and \right are.
    QTest::newRow("binomial before a letter") << "\\binom{n}{k}p"
                                              << ")"
                                              << "p" << 0.0f;
    QTest::newRow("binomial after a letter") << "a\\dbinom{n}{k}"
                                             << "a"
                                             << "(" << 0.0f;
    QTest::newRow("bigl stays an opening") << "a\\bigl( x"
                                           << "a"
                                           << "(" << 0.0f;
    // \bigl. is an empty opening: a sign after it is unary.
    QTest::newRow("sign after a null bigl") << "a\\bigl. + 2"
                                            << "+"
                                            << "2" << 0.0f;
    // A bold relation keeps its thick spaces; a braced one is ordinary.
    QTest::newRow("bold relation") << "x \\boldsymbol{=} y"
                                   << "x"
                                   << "=" << 5.0f;
    QTest::newRow("bold arrow") << "x \\boldsymbol{\\to} y"
                                << "→"
                                << "y" << 5.0f;
    QTest::newRow("braced relation") << "x {=} y"
                                     << "x"
                                     << "=" << 0.0f;
    // The spaces between the atoms of a sizing command are the formula's, as KaTeX draws them.
    QTest::newRow("binary inside huge") << "\\Huge a+b"
                                        << "a"
                                        << "+" << 4.0f;
    // \big and friends without l, r or m are ordinary, a bar or an arrow included.
    QTest::newRow("big bar") << "x\\Big|y"
                             << "x"
                             << "∣" << 0.0f;
    QTest::newRow("big arrow") << "\\big\\uparrow y"
                               << "↑"
                               << "y" << 0.0f;
    QTest::newRow("bigm bar stays a relation") << "x\\bigm|y"
                                               << "x"
                                               << "∣" << 5.0f;
    QTest::newRow("binary opening a style switch") << "x\\textstyle\\cdot z"
                                                   << "x"
                                                   << "⋅" << 4.0f;
    QTest::newRow("binary opening a colour switch") << "a\\color{red}+b"
                                                    << "a"
                                                    << "+" << 4.0f;
    QTest::newRow("relation opening a script style") << "a\\scriptstyle=b"
                                                     << "a"
                                                     << "=" << 0.0f;
}

void MathLayoutTest::spacingFollowsAtomClasses() {
    QFETCH(QString, tex);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(float, mu);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    auto find = [&](const QString& text) {
        for (Element element : {Element::Mi, Element::Mo, Element::Mn}) {
            if (auto found = probe.first(element, text))
                return found;
        }
        return LayoutProbe::Found{};
    };
    const auto a = find(left);
    const auto b = find(right);
    QVERIFY(a && b);
    QVERIFY2(qAbs((b.left() - a.right()) - mu * size / 18) < 0.05f,
             qPrintable(QStringLiteral("space %1 mu").arg((b.left() - a.right()) * 18 / size)));
}

void MathLayoutTest::kernsAndRulesTakeTheTextStylesEm_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>("width"); // of the first <mspace>, in em of the formula
    QTest::newRow("kern in a superscript") << "x^{a\\kern1em b}" << 1.0f;
    QTest::newRow("rule in a second-level script") << "x^{x^{\\rule{1em}{1em}}}" << 1.0f;
    QTest::newRow("quad in a numerator") << "\\textstyle\\frac{a\\quad b}{c}" << 1.0f;
    // An explicit switch writes its lengths in its own em (KaTeX writes 1.4286em here).
    QTest::newRow("kern after a style switch") << "\\scriptstyle a\\kern1em b" << 1.0f;
    QTest::newRow("kern in a superscript of a switch") << "\\scriptstyle x^{a\\kern1em b}" << 1.0f;
}

void MathLayoutTest::kernsAndRulesTakeTheTextStylesEm() {
    QFETCH(QString, tex);
    QFETCH(float, width);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto space = probe.first(Element::Mspace);
    QVERIFY(space);
    QVERIFY2(qAbs(space.box->width - width * size) < tolerance * size,
             qPrintable(QStringLiteral("%1 em").arg(space.box->width / size)));
}

void MathLayoutTest::textSpacesAreAQuarterEm_data() {
    QTest::addColumn<QString>("spaced");
    QTest::addColumn<QString>("unspaced");
    QTest::addColumn<float>("em"); // the spaces' width
    QTest::newRow("word space") << "\\text{x y}"
                                << "\\text{xy}" << 0.25f;
    QTest::newRow("tie and space") << "\\text{x~ y}"
                                   << "\\text{xy}" << 0.5f;
    QTest::newRow("control space") << "\\text{x\\ y}"
                                   << "\\text{xy}" << 0.25f;
    // A typewriter space is as wide as a typewriter letter, ties and control spaces too.
    QTest::newRow("typewriter space") << "\\texttt{x y}"
                                      << "\\texttt{xy}" << 0.525f;
    QTest::newRow("typewriter ties") << "\\texttt{x~~y}"
                                     << "\\texttt{xy}" << 1.05f;
    QTest::newRow("typewriter control spaces") << "\\texttt{x\\ \\ y}"
                                               << "\\texttt{xy}" << 1.05f;
}

void MathLayoutTest::textSpacesAreAQuarterEm() {
    // KaTeX's text font sets a word space of a quarter em.
    QFETCH(QString, spaced);
    QFETCH(QString, unspaced);
    QFETCH(float, em);
    const LayoutProbe with = LayoutProbe::fromTex(spaced, size);
    const LayoutProbe without = LayoutProbe::fromTex(unspaced, size);
    QVERIFY2(with.ok() && without.ok(), qPrintable(with.error() + without.error()));
    const float width = with.box().width - without.box().width;
    QVERIFY2(qAbs(width - em * size) < tolerance * size,
             qPrintable(QStringLiteral("%1 em").arg(width / size)));
}

void MathLayoutTest::tableColumnsAlignAndTableCentersOnAxis() {
    const LayoutProbe probe = LayoutProbe::fromTex(
        QStringLiteral("\\begin{aligned} C_{cr} &= \\frac{U \\cdot V}{P} \\\\ TFG &= 120 \\end{aligned}"),
        size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto table = probe.first(Element::Mtable);
    const auto equals = probe.all(Element::Mo, "=");
    QCOMPARE(equals.size(), std::size_t(2));
    // aligned: the relations line up.
    QVERIFY(qAbs(equals[0].left() - equals[1].left()) < tolerance);
    QVERIFY(qAbs((table.box->ascent - table.box->descent) / 2 - constant(MathConstant::AxisHeight)) <
            tolerance);
    // Rows do not overlap.
    const auto fraction = probe.first(Element::Mfrac);
    const auto second = probe.first(Element::Mn, "120");
    QCOMPARE_LT(fraction.bottom(), second.top());
}

void MathLayoutTest::rowGapsDeepenTheirRows() {
    // "\\[len]" makes its row at least len deeper than the strut (0.36 em, 0.432 em in cases), so the
    // baselines of a and b stand 0.84 em + that depth apart; a plain "\\" keeps the 1.2 em of struts.
    const struct {
        const char* tex;
        float em;
    } cases[] = {{"\\begin{array}{c} a \\\\ b \\end{array}", 1.2f},
                 {"\\begin{array}{c} a \\\\[1em] b \\end{array}", 2.2f},
                 {"\\begin{matrix} a \\\\[10pt] b \\end{matrix}", 2.2f},
                 {"\\begin{pmatrix} a \\\\ [0.5em] b \\end{pmatrix}", 1.7f},
                 {"\\begin{cases} a \\\\[1em] b \\end{cases}", 2.44f},
                 {"\\begin{array}{c} a \\\\[-1em] b \\end{array}", 1.2f},
                 // aligned and gathered deepen every row by \jot, 3 pt.
                 {"\\begin{aligned} a \\\\ b \\end{aligned}", 1.5f},
                 {"\\begin{gathered} a \\\\[1em] b \\end{gathered}", 2.5f}};
    for (const auto& c : cases) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(c.tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto a = probe.first(Element::Mi, "a");
        const auto b = probe.first(Element::Mi, "b");
        QVERIFY(a && b);
        QVERIFY2(qAbs(b.baseline() - a.baseline() - probe.em(c.em)) < 1,
                 qPrintable(QStringLiteral("%1: %2 em")
                                .arg(QString::fromLatin1(c.tex))
                                .arg((b.baseline() - a.baseline()) / size)));
    }
}

void MathLayoutTest::lineBreaksStackLines() {
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("a = b \\\\ c = d"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto a = probe.first(Element::Mi, "a");
    const auto b = probe.first(Element::Mi, "b");
    const auto c = probe.first(Element::Mi, "c");
    const auto d = probe.first(Element::Mi, "d");
    QCOMPARE_GE(c.baseline() - a.baseline(), size * 1.2f - tolerance);
    // Display lines are centred, as in KaTeX.
    QVERIFY(qAbs((a.left() + b.right()) - (c.left() + d.right())) < tolerance);
}

void MathLayoutTest::matrixColumnsAreCentred() {
    const LayoutProbe probe =
        LayoutProbe::fromTex(QStringLiteral("\\begin{pmatrix} 1 & 100 \\\\ 10 & 1 \\end{pmatrix}"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto one = probe.all(Element::Mn, "1");
    const auto hundred = probe.first(Element::Mn, "100");
    const auto ten = probe.first(Element::Mn, "10");
    QCOMPARE(one.size(), std::size_t(2));
    auto centre = [](const LayoutProbe::Found& f) { return (f.left() + f.right()) / 2; };
    QVERIFY(qAbs(centre(one[0]) - centre(ten)) < tolerance);
    QVERIFY(qAbs(centre(hundred) - centre(one[1])) < tolerance);
    // KaTeX's matrix column gap is 1 em between the widest cells.
    QVERIFY(qAbs(hundred.left() - ten.right() - size) < tolerance);
    // Rows are a baselineskip (1.2 em) apart when their content is short.
    QVERIFY(qAbs(ten.baseline() - one[0].baseline() - 1.2f * size) < 0.5f);
}

void MathLayoutTest::arraysKeepTheirOuterColumnPadding() {
    // TeX's array has \arraycolsep (0.5 em) outside its first and last column, and \hline spans it; a
    // matrix has none.
    const LayoutProbe array = LayoutProbe::fromTex(
        QStringLiteral("1\\begin{array}{c|c} a & b \\\\ \\hline c & d \\end{array}4"), size);
    QVERIFY2(array.ok(), qPrintable(array.error()));
    const auto table = array.first(Element::Mtable);
    const auto one = array.first(Element::Mn, "1");
    const auto a = array.first(Element::Mi, "a");
    const auto d = array.first(Element::Mi, "d");
    const auto four = array.first(Element::Mn, "4");
    QVERIFY(table && one && a && d && four);
    QVERIFY(qAbs(table.left() - one.right()) < tolerance);
    QVERIFY(qAbs(a.left() - table.left() - 0.5f * size) < 0.5f);
    QVERIFY(qAbs(table.right() - d.right() - 0.5f * size) < 0.5f);
    bool fullRule = false;
    for (const DrawItem& item : table.box->items) {
        if (const auto* line = std::get_if<LineItem>(&item.shape))
            fullRule =
                fullRule || (line->line.dy() == 0 && qAbs(line->line.dx() - table.box->width) < tolerance);
    }
    QVERIFY(fullRule);
    const LayoutProbe matrix = LayoutProbe::fromTex(QStringLiteral("\\begin{matrix} a \\end{matrix}"), size);
    QVERIFY2(matrix.ok(), qPrintable(matrix.error()));
    QVERIFY(qAbs(matrix.first(Element::Mtable).box->width - matrix.first(Element::Mi, "a").box->width) <
            tolerance);
}

// Layout reads MathML and nothing else: a value that KaTeX's MathML would use in an idiom means here what
// MathML says (the normaliser rewrites KaTeX's idioms before layout sees them).
void MathLayoutTest::plainMathmlBoxesMeanWhatMathmlSays_data() {
    QTest::addColumn<QString>("mathml");
    QTest::addColumn<int>("element"); // whose box is measured
    QTest::addColumn<float>("ascentEm");
    QTest::addColumn<float>("descentEm");
    QTest::addColumn<float>("xRaiseEm"); // how far the x inside stands above the formula's baseline
    // An equal height and voffset are a height and a shift, not a raise that grows the box.
    QTest::newRow("height equal to voffset")
        << QStringLiteral("<math><mpadded height=\"0.5em\" depth=\"0em\" voffset=\"0.5em\"><mi>x</mi>"
                          "</mpadded></math>")
        << int(Element::Mpadded) << 0.5f << 0.0f << 0.5f;
    // A voffset moves the content and leaves the box as it was.
    QTest::newRow("bare voffset")
        << QStringLiteral("<math><mpadded voffset=\"0.5em\"><mspace height=\"0.6em\" depth=\"0.1em\"/>"
                          "<mi>x</mi></mpadded></math>")
        << int(Element::Mpadded) << 0.6f << 0.1f << 0.5f;
    // rowspacing is the gap between two rows, whatever value it has: b's top 0.25 em under a's bottom.
    QTest::newRow("table row spacing")
        << QStringLiteral("<math><mtable rowspacing=\"0.25em\"><mtr><mtd><mspace height=\"0.5em\" "
                          "depth=\"0.5em\"/></mtd></mtr><mtr><mtd><mpadded height=\"0.5em\" depth=\"0.5em\">"
                          "<mi>x</mi></mpadded></mtd></mtr></mtable></math>")
        << int(Element::Mpadded) << 0.5f << 0.5f << constant(MathConstant::AxisHeight) / size - 0.625f;
    // A class is no layout instruction.
    QTest::newRow("class") << QStringLiteral(
                                  "<math><mpadded class=\"vcenter\"><mspace height=\"1em\" depth=\"0.2em\"/>"
                                  "<mi>x</mi></mpadded></math>")
                           << int(Element::Mpadded) << 1.0f << 0.2f << 0.0f;
}

void MathLayoutTest::plainMathmlBoxesMeanWhatMathmlSays() {
    QFETCH(QString, mathml);
    QFETCH(int, element);
    QFETCH(float, ascentEm);
    QFETCH(float, descentEm);
    QFETCH(float, xRaiseEm);
    // Laid out without the normaliser: what the tree says, as it says it.
    ReadResult read = readMathml(mathml);
    QVERIFY2(read.root, qPrintable(read.error));
    const LayoutProbe probe = LayoutProbe::fromTree(std::move(read.root), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto found = probe.first(static_cast<Element>(element));
    const auto x = probe.first(Element::Mi, QStringLiteral("x"));
    QVERIFY(found && x);
    QCOMPARE_LT(qAbs(found.box->ascent - probe.em(ascentEm)), 1);
    QCOMPARE_LT(qAbs(found.box->descent - probe.em(descentEm)), 1);
    QVERIFY2(qAbs(-x.baseline() - probe.em(xRaiseEm)) < 1, qPrintable(QString::number(-x.baseline() / size)));
}

void MathLayoutTest::phantomsAreOrdinaryAtoms_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("reference"); // the same room with an ordinary phantom
    QTest::newRow("vphantom of an integral") << "a\\vphantom{\\int_t}b"
                                             << "a\\vphantom{x}b";
    QTest::newRow("phantom of a plus") << "a\\phantom{+}b"
                                       << "a\\phantom{\\mathord{+}}b";
    QTest::newRow("hphantom of a relation") << "a\\hphantom{=}b"
                                            << "a\\hphantom{\\mathord{=}}b";
}

// KaTeX's \phantom, \vphantom and \hphantom are ordinary atoms: what they hide gives no spacing.
void MathLayoutTest::phantomsAreOrdinaryAtoms() {
    QFETCH(QString, tex);
    QFETCH(QString, reference);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    const LayoutProbe expected = LayoutProbe::fromTex(reference, size);
    QVERIFY2(probe.ok() && expected.ok(), qPrintable(probe.error() + expected.error()));
    const auto after = probe.first(Element::Mi, QStringLiteral("b"));
    const auto expectedAfter = expected.first(Element::Mi, QStringLiteral("b"));
    QVERIFY(after && expectedAfter);
    // An operator's space is a sixth of an em at least; a letter's italic correction is less than 0.02 em.
    QVERIFY2(qAbs(after.left() - expectedAfter.left()) < 0.02f * size,
             qPrintable(QString::number((after.left() - expectedAfter.left()) / size)));
}

void MathLayoutTest::elementsWithTheWrongChildCountAreRows_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("children");
    const struct {
        const char* element;
        int children;
    } cases[] = {{"mfrac", 1},  {"mfrac", 3}, {"msub", 1},  {"msup", 3},       {"msubsup", 2},
                 {"munder", 1}, {"mover", 3}, {"mroot", 1}, {"munderover", 2}, {"munderover", 4}};
    for (const auto& c : cases)
        QTest::addRow("%s with %d", c.element, c.children) << QString::fromLatin1(c.element) << c.children;
}

// MathML Core lays an element without the children it needs out as an mrow: side by side on the baseline.
void MathLayoutTest::elementsWithTheWrongChildCountAreRows() {
    QFETCH(QString, element);
    QFETCH(int, children);
    QString markup = QStringLiteral("<math><%1>").arg(element);
    for (int i = 0; i < children; ++i)
        markup += QStringLiteral("<mi>%1</mi>").arg(QChar(u'a' + i));
    markup += QStringLiteral("</%1></math>").arg(element);
    const LayoutProbe probe = LayoutProbe::fromMathml(markup, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto letters = probe.all(Element::Mi);
    QCOMPARE(letters.size(), std::size_t(children));
    for (std::size_t i = 1; i < letters.size(); ++i) {
        QCOMPARE(letters[i].baseline(), letters[0].baseline());
        QCOMPARE_GE(letters[i].left(), letters[i - 1].right() - 0.5f);
    }
    QCOMPARE(letters[0].baseline(), 0.0f);
}

void MathLayoutTest::paddingPhantomsAndFrames() {
    const LayoutProbe probe = LayoutProbe::fromMathml(
        QStringLiteral(
            "<math><mpadded width=\"+0.5em\" lspace=\"0.25em\" height=\"0px\"><mi>x</mi></mpadded>"
            "<mphantom><mi>y</mi></mphantom><menclose notation=\"box\"><mi>z</mi></menclose></math>"),
        size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto padded = probe.first(Element::Mpadded);
    const auto x = probe.first(Element::Mi, "x");
    QVERIFY(qAbs(padded.box->width - (x.box->width + 0.5f * size)) < tolerance);
    QVERIFY(qAbs(x.left() - padded.left() - 0.25f * size) < tolerance);
    QCOMPARE(padded.box->ascent, 0.0f);
    // A phantom takes the room of its content and draws nothing.
    const auto phantom = probe.first(Element::Mphantom);
    QVERIFY(phantom.box->width > 0 && phantom.box->ascent > 0);
    QVERIFY(phantom.box->items.empty() && phantom.box->children.empty());
    // \boxed: TeX's 0.3 em \fboxsep and 0.04 em rule on every side.
    const auto frame = probe.first(Element::Menclose);
    const auto z = probe.first(Element::Mi, "z");
    QVERIFY(qAbs(z.left() - frame.left() - 0.34f * size) < tolerance);
    QVERIFY(qAbs(frame.box->width - z.box->width - 0.68f * size) < tolerance);
    QCOMPARE(frame.box->items.size(), std::size_t(4));
}

void MathLayoutTest::logosRaiseTheirAAndLowerTheirE() {
    // On the formula's baseline (y = 0): the E drops half an ex, the script-size A rises 0.205 em.
    const float halfEx = 0.5f * constant(MathConstant::AccentBaseHeight);
    for (const char* tex : {"\\KaTeX", "\\LaTeX", "x + \\TeX"}) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto e = probe.first(Element::Mtext, QStringLiteral("E"));
        QVERIFY2(e, tex);
        QVERIFY2(qAbs(e.baseline() - halfEx) < 3,
                 qPrintable(QStringLiteral("%1: E at %2").arg(QString::fromLatin1(tex)).arg(e.baseline())));
        const auto a = probe.first(Element::Mtext, QStringLiteral("A"));
        QCOMPARE(bool(a), QString::fromLatin1(tex).contains(QLatin1String("aTeX")));
        if (a) {
            QVERIFY2(qAbs(a.baseline() + 0.205f * size) < 1, tex);
            QCOMPARE_LT(a.box->height(), 0.8f * e.box->height());
        }
    }
}

void MathLayoutTest::ellipsesTakeTexWidths() {
    // TeX's \\ldots and \\cdots are 1.172 em wide: three dots, each but the last followed by a thin space
    // (a dot's cell is 0.278 em), so the dots stand 0.445 em apart; the font's glyphs hold them closer.
    for (const char* tex : {"1, \\dots, n", "a \\cdots b", "x_1, \\ldots, x_n"}) {
        const LayoutProbe probe = LayoutProbe::fromTex(QString::fromLatin1(tex), size);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        auto dots = probe.first(Element::Mo, QStringLiteral("…"));
        if (!dots)
            dots = probe.first(Element::Mo, QStringLiteral("⋯"));
        QVERIFY2(dots, tex);
        QVERIFY2(qAbs(dots.box->width - 1.172f * size) < 1,
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(tex)).arg(dots.box->width)));
        std::vector<float> xs;
        for (const DrawItem& item : dots.box->items)
            if (const auto* glyph = std::get_if<GlyphItem>(&item.shape))
                xs.push_back(float(glyph->position.x()));
        QCOMPARE(xs.size(), std::size_t(3));
        for (std::size_t i = 1; i < xs.size(); ++i)
            QVERIFY2(qAbs(xs[i] - xs[i - 1] - 0.445f * size) < 0.02f * size,
                     qPrintable(QStringLiteral("%1: dots at %2 and %3").arg(tex).arg(xs[i - 1]).arg(xs[i])));
    }
}

void MathLayoutTest::verticalAndDiagonalDotsStandAsTexSetsThem_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<int>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<float>>("raises"); // each period's baseline above the formula's, in em
    QTest::addColumn<float>("stepEm");        // from one period's origin to the next, across
    QTest::newRow("vdots") << "\\vdots" << int(Element::Mi) << "⋮" << QList<float>{0.8f, 0.4f, 0.0f} << 0.0f;
    QTest::newRow("ddots") << "\\ddots" << int(Element::Mo) << "⋱" << QList<float>{0.7f, 0.4f, 0.1f}
                           << 0.278f + 2.0f / 18;
}

// \vdots: periods 4 pt apart upward from the baseline; \ddots: raised 7, 4 and 1 pt, 2 mu between them.
void MathLayoutTest::verticalAndDiagonalDotsStandAsTexSetsThem() {
    QFETCH(QString, tex);
    QFETCH(int, element);
    QFETCH(QString, text);
    QFETCH(QList<float>, raises);
    QFETCH(float, stepEm);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto dots = probe.first(static_cast<Element>(element), text);
    QVERIFY(dots);
    std::vector<QPointF> at;
    for (const DrawItem& item : dots.box->items)
        if (const auto* glyph = std::get_if<GlyphItem>(&item.shape))
            at.push_back(glyph->position + QPointF(dots.left(), dots.baseline()));
    QCOMPARE(at.size(), std::size_t(3));
    for (std::size_t i = 0; i < at.size(); ++i) {
        QVERIFY2(qAbs(-at[i].y() - raises[i] * size) < 0.01f * size,
                 qPrintable(QStringLiteral("period %1 at %2 em").arg(i).arg(-at[i].y() / size)));
        if (i > 0)
            QVERIFY2(qAbs(at[i].x() - at[i - 1].x() - stepEm * size) < 0.01f * size,
                     qPrintable(QStringLiteral("step %1 em").arg((at[i].x() - at[i - 1].x()) / size)));
    }
}

void MathLayoutTest::minusoIsDrawnFromAMinusAndACircle() {
    // As KaTeX draws \minuso: a small circle over the minus, as wide as the minus; no font has U+29B5.
    const LayoutProbe probe = LayoutProbe::fromTex(QStringLiteral("a \\minuso b"), size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto minus = probe.first(Element::Mo, QStringLiteral("−"));
    const auto circle = probe.first(Element::Mo, QStringLiteral("∘"));
    QVERIFY(minus && circle);
    QVERIFY(qAbs(circle.left() - minus.left() - 0.145f * size) < tolerance);
    QVERIFY(!probe.first(Element::Mi, QStringLiteral("⦵")));
}

void MathLayoutTest::symbolsTakeKatexAdvances_data() {
    // KaTeX's fonts set these wider than Latin Modern: its advances, in math and in text.
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isText");
    QTest::addColumn<float>("em");
    QTest::newRow("degree") << "x\\degree x"
                            << "°" << false << 0.5f;
    QTest::newRow("maltese") << "\\maltese"
                             << "✠" << false << 0.83334f;
    QTest::newRow("pounds") << "\\pounds"
                            << "£" << false << 0.76909f;
    QTest::newRow("maltese in text") << "\\text{\\maltese}"
                                     << "✠" << true << 0.83334f;
    QTest::newRow("dollar keeps its width") << "\\$"
                                            << "$" << false << 0.5f;
}

void MathLayoutTest::symbolsTakeKatexAdvances() {
    QFETCH(QString, tex);
    QFETCH(QString, text);
    QFETCH(bool, isText);
    QFETCH(float, em);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto symbol = probe.first(isText ? Element::Mtext : Element::Mi, text);
    QVERIFY(symbol);
    QVERIFY2(qAbs(symbol.box->width - em * size) < 0.5f, qPrintable(QString::number(symbol.box->width)));
}

void MathLayoutTest::boldRelationsTakeTheBoldFace_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("boldsymbol") << "\\boldsymbol{=}"
                                << "=" << true;
    QTest::newRow("bm without braces") << "x \\bm< y"
                                       << "<" << true;
    QTest::newRow("in a superscript") << "x^{\\boldsymbol{ > }}"
                                      << ">" << true;
    QTest::newRow("plain") << "="
                           << "=" << false;
}

void MathLayoutTest::boldRelationsTakeTheBoldFace() {
    // KaTeX draws \boldsymbol{=} in its bold roman face; its MathML alone would give a regular =.
    QFETCH(QString, tex);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    const LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto relation = probe.first(Element::Mo, text);
    QVERIFY(relation && !relation.box->items.empty());
    const auto* glyph = std::get_if<GlyphItem>(&relation.box->items.front().shape);
    QVERIFY(glyph);
    QCOMPARE(glyph->font == FontCollection::refFor(bold ? FaceId::RomanBold : FaceId::Math), true);
}

void MathLayoutTest::rulesArePaintedAsTheBrowserPaintsThem_data() {
    // The rule's TeX box (1 ex = 0.431 em), and its paint one pixel taller at the top, as KaTeX's style
    // sheet makes it in a browser.
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>("widthEm");
    QTest::addColumn<float>("heightEm");
    QTest::newRow("em") << "\\rule{1em}{0.5em}" << 1.0f << 0.5f;
    QTest::newRow("ex") << "\\rule{1ex}{2ex}" << 0.431f << 0.862f;
    QTest::newRow("thin") << "\\rule{1em}{0.431ex}" << 1.0f << 0.186f;
}

void MathLayoutTest::rulesArePaintedAsTheBrowserPaintsThem() {
    QFETCH(QString, tex);
    QFETCH(float, widthEm);
    QFETCH(float, heightEm);
    for (const float px : {20.0f, size}) {
        const LayoutProbe probe = LayoutProbe::fromTex(tex, px);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const auto space = probe.first(Element::Mspace);
        QVERIFY(space && space.box->items.size() == 1);
        QVERIFY(qAbs(space.box->width - widthEm * px) < 0.01f * px);
        QVERIFY(qAbs(space.box->ascent - heightEm * px) < 0.01f * px);
        const auto* rule = std::get_if<RuleItem>(&space.box->items.front().shape);
        QVERIFY(rule);
        QVERIFY(qAbs(rule->rect.bottom()) < tolerance);
        QVERIFY2(qAbs(rule->rect.height() - (heightEm * px + 1)) < 0.01f * px,
                 qPrintable(QString::number(rule->rect.height())));
    }
}

void MathLayoutTest::rulesTakeTheTextsColourUnlessColoured_data() {
    QTest::addColumn<QString>("source"); // TeX, or MathML when it starts with "<"
    QTest::addColumn<bool>("textColour");
    QTest::addColumn<QString>("colour"); // otherwise
    QTest::newRow("uncoloured rule") << "\\rule{1em}{1em}" << true << QString();
    QTest::newRow("coloured rule") << "\\color{red}{\\rule{1em}{1em}}" << false << "#ff0000";
    QTest::newRow("black rule") << "\\color{black}{\\rule{1em}{1em}}" << true << QString();
    // MathML's black is black, whatever the text's colour.
    QTest::newRow("MathML black background")
        << "<math><mspace width=\"1em\" height=\"1em\" mathbackground=\"black\"/></math>" << false
        << "#000000";
    QTest::newRow("MathML current colour")
        << "<math><mspace width=\"1em\" height=\"1em\" mathbackground=\"currentcolor\"/></math>" << true
        << QString();
}

void MathLayoutTest::rulesTakeTheTextsColourUnlessColoured() {
    QFETCH(QString, source);
    QFETCH(bool, textColour);
    QFETCH(QString, colour);
    // MathML is laid out as it is, without the normaliser.
    const LayoutProbe probe = source.startsWith(u'<') ? LayoutProbe::fromTree(readMathml(source).root, size)
                                                      : LayoutProbe::fromTex(source, size);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto space = probe.first(Element::Mspace);
    QVERIFY(space && space.box->items.size() == 1);
    const auto& fill = space.box->items.front().color;
    if (textColour) {
        // No colour of its own, or the one the formula is painted with (\color{black} sets black).
        QVERIFY(!fill || *fill == QColor(Qt::black).rgba());
    } else {
        QVERIFY(fill);
        QCOMPARE(QColor::fromRgba(*fill).name(), colour);
    }
}

QTEST_MAIN(MathLayoutTest)
#include "tst_math_layout.moc"
