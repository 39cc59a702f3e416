// Layout facts of KaTeX's constructions that MathML alone does not carry: diagrams, tables, stretchy
// accents, enclosures and boxes, as KaTeX's own rendering sets them (measured on laid-out formulas).
#include "LayoutProbe.h"

#include <QTest>

using namespace noravi::math;

namespace {

// 100 px per em: 1 px is 0.01 em.
constexpr float size = 100;
constexpr float tolerance = 0.01f;

LayoutProbe probeTex(const QString& tex) {
    LayoutProbe probe = LayoutProbe::fromTex(tex, size);
    if (!probe.ok())
        qWarning("%s: %s", qPrintable(tex), qPrintable(probe.error()));
    return probe;
}

} // namespace

class LayoutConstructsTest : public QObject {
    Q_OBJECT

private slots:
    void diagramArrowsAreThreeEmsLong_data();
    void diagramArrowsAreThreeEmsLong();
    void diagramLabelsTouchTheirVerticalArrow();
    void longEqualsDrawsTwoBarsToTheWidth();
    void slashesTakeTexDelimiterSizes_data();
    void slashesTakeTexDelimiterSizes();
    void vcenterCentresOnTheAxis();
    void arrowAccentsStandOnTheirBase_data();
    void arrowAccentsStandOnTheirBase();
    void accentedLetterTakesTheLettersScripts();
    void lineSegmentsHaveTicksAtTheirEnds();
    void phaseAngleClearsItsContent();
    void barsStackToKatexSizes_data();
    void barsStackToKatexSizes();
    void limitBasesKeepTheirWidth_data();
    void limitBasesKeepTheirWidth();
    void arrayRulesStandAtTheSidesTheyAreWrittenAt();
    void cancelLinesReachPastTheirContent_data();
    void cancelLinesReachPastTheirContent();
    void forcedLinesStackAsKatexLineBoxes();
    void equationNumbersStandAQuadRightOfTheBody_data();
    void equationNumbersStandAQuadRightOfTheBody();
    void cedillaHangsBelowItsLetter();
    void tagStandsAQuadRightAndKeepsItsTextTight();
    void colorBoxesPadTheirContentOnTheBaseline_data();
    void colorBoxesPadTheirContentOnTheBaseline();
    void raisedBoxesAndRulesMoveTheirBox_data();
    void raisedBoxesAndRulesMoveTheirBox();
    void verbatimSpacesAreTypewriterWide();
};

void LayoutConstructsTest::diagramArrowsAreThreeEmsLong_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("arrow");
    QTest::newRow("right") << QStringLiteral("\\begin{CD} A @>>> B \\end{CD}") << QStringLiteral("→");
    QTest::newRow("left, labelled") << QStringLiteral("\\begin{CD} A @<a<< B \\end{CD}")
                                    << QStringLiteral("←");
    QTest::newRow("equals") << QStringLiteral("\\begin{CD} A @= B \\end{CD}") << QStringLiteral("=");
}

void LayoutConstructsTest::diagramArrowsAreThreeEmsLong() {
    // KaTeX's {CD} arrows are 3 em at least, unlike \xrightarrow's 1.469 em.
    QFETCH(QString, tex);
    QFETCH(QString, arrow);
    const LayoutProbe probe = probeTex(tex);
    QVERIFY(probe.ok());
    const auto found = probe.first(Element::Mo, arrow);
    QVERIFY(found);
    QVERIFY2(qAbs(found.box->width - 3 * size) < 1, qPrintable(QString::number(found.box->width / size)));
    // Alone in its column: the column spacing of 0.5 em on each side is all that stands between arrow and
    // letters.
    const auto a = probe.first(Element::Mi, QStringLiteral("A"));
    const auto b = probe.first(Element::Mi, QStringLiteral("B"));
    QVERIFY2(qAbs(b.left() - a.right() - 4 * size) < 1,
             qPrintable(QString::number((b.left() - a.right()) / size)));
}

void LayoutConstructsTest::diagramLabelsTouchTheirVerticalArrow() {
    // KaTeX's HTML lays the labels of @AcA and @VVdV against the arrow, without a relation's spaces.
    const LayoutProbe probe = probeTex(QStringLiteral("\\begin{CD} @AcAA @VVdV \\end{CD}"));
    QVERIFY(probe.ok());
    const auto up = probe.first(Element::Mo, QStringLiteral("↑"));
    const auto down = probe.first(Element::Mo, QStringLiteral("↓"));
    const auto c = probe.first(Element::Mi, QStringLiteral("c"));
    const auto d = probe.first(Element::Mi, QStringLiteral("d"));
    QVERIFY(up && down && c && d);
    QVERIFY2(qAbs(up.left() - c.right()) < 1, qPrintable(QString::number((up.left() - c.right()) / size)));
    QVERIFY2(qAbs(d.left() - down.right()) < 1,
             qPrintable(QString::number((d.left() - down.right()) / size)));
}

void LayoutConstructsTest::longEqualsDrawsTwoBarsToTheWidth() {
    // The font has no wide "=": \xlongequal is the glyph's two bars drawn out under the padded label.
    const LayoutProbe probe = probeTex(QStringLiteral("A \\xlongequal{abcdef} B"));
    QVERIFY(probe.ok());
    const auto equals = probe.first(Element::Mo, QStringLiteral("="));
    QVERIFY(equals);
    const auto label = probe.first(Element::Mpadded);
    QVERIFY(label);
    QCOMPARE_GE(equals.box->width, label.box->width - tolerance);
    int bars = 0;
    for (const DrawItem& item : equals.box->items) {
        if (const auto* rule = std::get_if<RuleItem>(&item.shape)) {
            ++bars;
            QVERIFY(qAbs(rule->rect.width() - equals.box->width) < tolerance);
            QVERIFY(rule->rect.bottom() < 0); // above the baseline, where the glyph's bars are
        }
    }
    QCOMPARE(bars, 2);
}

void LayoutConstructsTest::slashesTakeTexDelimiterSizes_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>("em");
    QTest::newRow("big") << QStringLiteral("\\big/") << 1.2f;
    QTest::newRow("Big") << QStringLiteral("\\Big/") << 1.8f;
    QTest::newRow("bigg") << QStringLiteral("\\bigg/") << 2.4f;
    QTest::newRow("Bigg") << QStringLiteral("\\Bigg/") << 3.0f;
    QTest::newRow("middle, as its \\left")
        << QStringLiteral("\\left\\{ x^{x^{x^{x^x}}} \\middle/ y \\right.") << 2.4f;
    QTest::newRow("left, 3 em at most")
        << QStringLiteral("\\left/ \\begin{matrix} a \\\\ b \\\\ c \\\\ d \\end{matrix} \\right.") << 3.0f;
}

void LayoutConstructsTest::slashesTakeTexDelimiterSizes() {
    // A slash never stacks: TeX and KaTeX take the \big … \Bigg size at or above the content, and Latin
    // Modern's slashes come in other sizes, of which the nearest stands for it.
    QFETCH(QString, tex);
    QFETCH(float, em);
    const LayoutProbe probe = probeTex(tex);
    QVERIFY(probe.ok());
    const auto slash = probe.first(Element::Mo, QStringLiteral("/"));
    QVERIFY(slash);
    QVERIFY2(qAbs(slash.box->height() - em * size) < 0.16f * size,
             qPrintable(QString::number(slash.box->height() / size)));
}

void LayoutConstructsTest::vcenterCentresOnTheAxis() {
    const LayoutProbe probe =
        probeTex(QStringLiteral("a + \\left(\\vcenter{\\hbox{$\\frac{a+b}{\\dfrac{c}{d}}$}}\\right)"));
    QVERIFY(probe.ok());
    const auto centred = probe.first(Element::Mtable);
    QVERIFY(centred);
    const float middle = (centred.top() + centred.bottom()) / 2;
    QVERIFY2(qAbs(centred.baseline() - middle - probe.mathConstant(MathConstant::AxisHeight)) < 0.5f,
             qPrintable(QString::number((centred.baseline() - middle) / size)));
}

void LayoutConstructsTest::arrowAccentsStandOnTheirBase_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<float>("shaftEm");
    QTest::newRow("arrow") << QStringLiteral("\\overrightarrow{AB}") << QStringLiteral("→") << 0.261f;
    QTest::newRow("harpoon") << QStringLiteral("\\overleftharpoon{AB}") << QStringLiteral("↼") << 0.261f;
    QTest::newRow("double") << QStringLiteral("\\Overrightarrow{AB}") << QStringLiteral("⇒") << 0.28f;
}

void LayoutConstructsTest::arrowAccentsStandOnTheirBase() {
    // KaTeX's arrow images (0.522 em, the double arrow 0.56 em) stand on the base, the shaft halfway up.
    QFETCH(QString, tex);
    QFETCH(QString, arrow);
    QFETCH(float, shaftEm);
    const LayoutProbe probe = probeTex(tex);
    QVERIFY(probe.ok());
    const auto found = probe.first(Element::Mo, arrow);
    const auto a = probe.first(Element::Mi, QStringLiteral("A"));
    const auto b = probe.first(Element::Mi, QStringLiteral("B"));
    QVERIFY(found && a && b);
    const float top = std::min(a.top(), b.top());
    const float shaft = found.baseline() - probe.mathConstant(MathConstant::AxisHeight);
    QVERIFY2(qAbs(top - shaft - shaftEm * size) < 0.5f, qPrintable(QString::number((top - shaft) / size)));
}

void LayoutConstructsTest::accentedLetterTakesTheLettersScripts() {
    // KaTeX places the scripts of an accented letter as those of the letter, arrow accents included.
    const LayoutProbe plain = probeTex(QStringLiteral("F^2_1"));
    const LayoutProbe accented = probeTex(QStringLiteral("\\overrightarrow{F}^2_1"));
    QVERIFY(plain.ok() && accented.ok());
    for (const QString& script : {QStringLiteral("2"), QStringLiteral("1")}) {
        const auto before = plain.first(Element::Mn, script);
        const auto after = accented.first(Element::Mn, script);
        QVERIFY(before && after);
        QVERIFY2(qAbs(before.baseline() - after.baseline()) < 0.5f,
                 qPrintable(QStringLiteral("%1: %2 against %3")
                                .arg(script)
                                .arg(after.baseline())
                                .arg(before.baseline())));
    }
}

void LayoutConstructsTest::lineSegmentsHaveTicksAtTheirEnds() {
    // KaTeX's segment image (0.522 em high) stands on the base: a line across its middle, ticks at its ends.
    const LayoutProbe probe = probeTex(QStringLiteral("\\overlinesegment{AB}"));
    QVERIFY(probe.ok());
    const auto segment = probe.first(Element::Mo, QStringLiteral("undefined"));
    const auto a = probe.first(Element::Mi, QStringLiteral("A"));
    const auto b = probe.first(Element::Mi, QStringLiteral("B"));
    QVERIFY(segment && a && b);
    QVERIFY(qAbs(segment.baseline() - std::min(a.top(), b.top())) < tolerance);
    std::vector<QRectF> rules;
    for (const DrawItem& item : segment.box->items)
        if (const auto* rule = std::get_if<RuleItem>(&item.shape))
            rules.push_back(rule->rect);
    QCOMPARE(rules.size(), std::size_t(3));
    QVERIFY(qAbs(rules[0].width() - segment.box->width) < tolerance);
    QVERIFY(qAbs(rules[0].bottom() + 0.241f * size) < tolerance);
    for (std::size_t i = 1; i < rules.size(); ++i)
        QVERIFY(qAbs(rules[i].height() - 0.334f * size) < tolerance);
}

void LayoutConstructsTest::phaseAngleClearsItsContent() {
    // KaTeX's \\phase: the angle's foot 0.6 pt and 0.35 ex below the content, which starts 0.6 pt right of
    // the middle of the angle's run.
    const LayoutProbe probe = probeTex(QStringLiteral("\\phase{78.2^\\circ}"));
    QVERIFY(probe.ok());
    const auto angle = probe.first(Element::Menclose);
    const auto rows = probe.all(Element::Mrow);
    QVERIFY(angle && !rows.empty());
    const auto content = rows.back();
    const float ex = probe.ex();
    const float below = 0.06f * size + 0.35f * ex;
    QVERIFY2(qAbs(angle.bottom() - content.bottom() - below) < 0.5f,
             qPrintable(QString::number((angle.bottom() - content.bottom()) / size)));
    const float run = angle.box->height() / 2;
    QVERIFY2(qAbs(content.left() - angle.left() - run - 0.06f * size) < 0.5f,
             qPrintable(QString::number((content.left() - angle.left()) / size)));
}

void LayoutConstructsTest::barsStackToKatexSizes_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<float>("em");
    QTest::addColumn<float>("widthEm");
    QTest::addColumn<float>("strokeEm"); // the ink across, that of the text-size glyph
    QTest::newRow("Big double bar") << QStringLiteral("\\Big\\|") << QStringLiteral("∥") << 1.8f << 0.556f
                                    << 0.234f;
    QTest::newRow("vmatrix, two rows") << QStringLiteral("\\begin{vmatrix} a \\\\ b \\end{vmatrix}")
                                       << QStringLiteral("∣") << 2.4f << 0.333f << 0.04f;
    QTest::newRow("vmatrix, three rows") << QStringLiteral("\\begin{vmatrix} a \\\\ b \\\\ c \\end{vmatrix}")
                                         << QStringLiteral("∣") << 3.6f << 0.333f << 0.04f;
    QTest::newRow("left and right bars")
        << QStringLiteral("\\left|\\frac{A}{B}\\right|") << QStringLiteral("∣") << 2.4f << 0.333f << 0.04f;
    QTest::newRow("Vmatrix") << QStringLiteral("\\begin{Vmatrix} a \\\\ b \\end{Vmatrix}")
                             << QStringLiteral("∥") << 2.4f << 0.556f << 0.234f;
}

void LayoutConstructsTest::barsStackToKatexSizes() {
    // KaTeX stacks bars and vertical arrows from 0.6 em pieces, two at least, to cover the size asked for,
    // where the font's own variants would come out taller, in an image wider than the glyph; its bars keep
    // the stroke of the text-size bar, where Latin Modern's extender is twice as heavy.
    QFETCH(QString, tex);
    QFETCH(QString, bar);
    QFETCH(float, em);
    QFETCH(float, widthEm);
    QFETCH(float, strokeEm);
    const LayoutProbe probe = probeTex(tex);
    QVERIFY(probe.ok());
    const auto found = probe.first(Element::Mo, bar);
    QVERIFY(found);
    QVERIFY2(qAbs(found.box->height() - em * size) < 0.03f * size,
             qPrintable(QString::number(found.box->height() / size)));
    QVERIFY2(qAbs(found.box->width - widthEm * size) < 0.5f,
             qPrintable(QString::number(found.box->width / size)));
    QRectF ink;
    for (const DrawItem& item : found.box->items)
        if (const auto* path = std::get_if<PathItem>(&item.shape))
            ink |= path->path.boundingRect();
    QVERIFY2(qAbs(ink.width() - strokeEm * size) < 0.005f * size,
             qPrintable(QString::number(ink.width() / size)));
    QVERIFY2(ink.height() > 0.95f * found.box->height(), qPrintable(QString::number(ink.height() / size)));
}

void LayoutConstructsTest::limitBasesKeepTheirWidth_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("alone");
    QTest::addColumn<QString>("arrow");
    QTest::newRow("underset") << QStringLiteral("\\lim_{t\\underset{>0}\\to0}")
                              << QStringLiteral("\\lim_{t\\to0}") << QStringLiteral("→");
    QTest::newRow("overset") << QStringLiteral("d\\overset{b+c=0}\\longrightarrow a")
                             << QStringLiteral("d\\longrightarrow a") << QStringLiteral("⟶");
    QTest::newRow("stackrel") << QStringLiteral("a\\stackrel{\\text{por definición}}{\\leftarrow}b")
                              << QStringLiteral("a\\leftarrow b") << QStringLiteral("←");
}

void LayoutConstructsTest::limitBasesKeepTheirWidth() {
    // KaTeX sets the base of \\overset, \\underset and \\stackrel as it is: an arrow does not stretch to its
    // label.
    QFETCH(QString, tex);
    QFETCH(QString, alone);
    QFETCH(QString, arrow);
    const LayoutProbe limited = probeTex(tex);
    const LayoutProbe plain = probeTex(alone);
    QVERIFY(limited.ok() && plain.ok());
    const auto stacked = limited.first(Element::Mo, arrow);
    const auto single = plain.first(Element::Mo, arrow);
    QVERIFY(stacked && single);
    QVERIFY2(qAbs(stacked.box->width - single.box->width) < tolerance,
             qPrintable(QStringLiteral("%1 against %2").arg(stacked.box->width).arg(single.box->width)));
}

void LayoutConstructsTest::arrayRulesStandAtTheSidesTheyAreWrittenAt() {
    // | before the first and after the last column are vertical rules hugging the table, with \\arraycolsep
    // (0.5 em) between them and the columns; \\hline above the first row is a horizontal one.
    const LayoutProbe probe = probeTex(QStringLiteral("\\begin{array}{|c|} \\hline a \\\\ b \\end{array}"));
    QVERIFY(probe.ok());
    const auto frame = probe.first(Element::Menclose);
    const auto a = probe.first(Element::Mi, QStringLiteral("a"));
    QVERIFY(frame && a);
    int vertical = 0;
    int horizontal = 0;
    for (const DrawItem& item : frame.box->items) {
        if (const auto* rule = std::get_if<RuleItem>(&item.shape)) {
            if (rule->rect.height() > rule->rect.width()) {
                ++vertical;
                QVERIFY(rule->rect.left() < tolerance || rule->rect.right() > frame.box->width - tolerance);
            } else {
                ++horizontal;
                QVERIFY(qAbs(rule->rect.top() + frame.box->ascent) < tolerance);
            }
        }
    }
    QCOMPARE(vertical, 2);
    QCOMPARE(horizontal, 1);
    const float rule = 0.04f * size;
    QVERIFY2(qAbs(a.left() - frame.left() - rule - 0.5f * size) < 1,
             qPrintable(QString::number((a.left() - frame.left()) / size)));
}

void LayoutConstructsTest::cancelLinesReachPastTheirContent_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<float>("upEm");   // beyond the content's top and bottom
    QTest::addColumn<float>("sideEm"); // beyond its left and right edges
    QTest::newRow("a letter") << QStringLiteral("\\cancel x") << 0.2f << 0.0f;
    QTest::newRow("a group") << QStringLiteral("\\bcancel{2B}") << 0.0f << 0.2f;
}

void LayoutConstructsTest::cancelLinesReachPastTheirContent() {
    // KaTeX pads a cancelled character by 0.2 em above and below, anything else left and right, and keeps
    // the content's own box.
    QFETCH(QString, tex);
    QFETCH(float, upEm);
    QFETCH(float, sideEm);
    const LayoutProbe probe = probeTex(tex);
    QVERIFY(probe.ok());
    const auto enclosure = probe.first(Element::Menclose);
    QVERIFY(enclosure);
    const Box& inner = enclosure.box->children.front().box;
    QCOMPARE(enclosure.box->width, inner.width);
    QCOMPARE(enclosure.box->ascent, inner.ascent);
    const auto* line = std::get_if<LineItem>(&enclosure.box->items.front().shape);
    QVERIFY(line);
    const QRectF reach = QRectF(line->line.p1(), line->line.p2()).normalized();
    QVERIFY2(qAbs(-reach.top() - inner.ascent - upEm * size) < tolerance,
             qPrintable(QString::number(reach.top())));
    QVERIFY2(qAbs(reach.bottom() - inner.descent - upEm * size) < tolerance,
             qPrintable(QString::number(reach.bottom())));
    QVERIFY2(qAbs(reach.left() + sideEm * size) < tolerance, qPrintable(QString::number(reach.left())));
    QVERIFY2(qAbs(reach.right() - inner.width - sideEm * size) < tolerance,
             qPrintable(QString::number(reach.right())));
}

void LayoutConstructsTest::forcedLinesStackAsKatexLineBoxes() {
    // KaTeX's lines are CSS line boxes of its main font at line-height 1.2: at least 0.916 em above and
    // 0.284 em below each baseline, touching when taller; \\\\[len] adds len between them.
    {
        const LayoutProbe probe = probeTex(QStringLiteral("a \\\\ b \\\\[1ex] c"));
        QVERIFY(probe.ok());
        const float ex = probe.ex();
        const auto a = probe.first(Element::Mi, QStringLiteral("a"));
        const auto b = probe.first(Element::Mi, QStringLiteral("b"));
        const auto c = probe.first(Element::Mi, QStringLiteral("c"));
        QVERIFY(a && b && c);
        QVERIFY(qAbs(b.baseline() - a.baseline() - 1.2f * size) < 0.5f);
        QVERIFY2(qAbs(c.baseline() - b.baseline() - 1.2f * size - ex) < 0.5f,
                 qPrintable(QString::number((c.baseline() - b.baseline()) / size)));
    }
    const LayoutProbe probe = probeTex(QStringLiteral("\\frac{a}{b} \\\\ \\frac{c}{d}"));
    QVERIFY(probe.ok());
    const auto fractions = probe.all(Element::Mfrac);
    QCOMPARE(fractions.size(), std::size_t(2));
    QVERIFY2(qAbs(fractions[1].top() - fractions[0].bottom()) < 0.5f,
             qPrintable(QString::number((fractions[1].top() - fractions[0].bottom()) / size)));
}

void LayoutConstructsTest::equationNumbersStandAQuadRightOfTheBody_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("equation") << "\\begin{equation} a \\end{equation}" << QStringList{"(1)"};
    QTest::newRow("gather") << "\\begin{gather} a = b \\\\ c = d \\end{gather}" << QStringList{"(1)", "(2)"};
    QTest::newRow("align, a row unnumbered")
        << "\\begin{align} a &= b & c &= d \\\\ \\nonumber a &= b \\\\ c &= d \\end{align}"
        << QStringList{"(1)", "", "(2)"};
}

void LayoutConstructsTest::equationNumbersStandAQuadRightOfTheBody() {
    QFETCH(QString, tex);
    QFETCH(QStringList, numbers);
    const LayoutProbe probe = probeTex(tex);
    QVERIFY(probe.ok());
    // Each row's first letter and its number, on one baseline; the numbers one column, 1 em right of the
    // widest row.
    const auto letters = probe.all(Element::Mi);
    float bodyRight = 0;
    std::vector<float> baselines;
    for (const auto& letter : letters) {
        bodyRight = std::max(bodyRight, letter.right());
        if (baselines.empty() || letter.baseline() > baselines.back() + 1)
            baselines.push_back(letter.baseline());
    }
    QCOMPARE(baselines.size(), static_cast<std::size_t>(numbers.size()));
    std::size_t row = 0;
    for (const QString& number : numbers) {
        const float baseline = baselines[row];
        ++row;
        if (number.isEmpty())
            continue;
        const auto label = probe.first(Element::Mtext, number);
        QVERIFY2(label, qPrintable(number));
        QVERIFY2(qAbs(label.left() - bodyRight - size) < 1,
                 qPrintable(QString::number(label.left() - bodyRight)));
        QVERIFY(qAbs(label.baseline() - baseline) < 0.5f);
    }
}

void LayoutConstructsTest::cedillaHangsBelowItsLetter() {
    // \text{Ç}: the letter with its cedilla, no taller than the letter without one.
    const LayoutProbe cedilla = probeTex(QStringLiteral("\\text{\u00C7}"));
    const LayoutProbe plain = probeTex(QStringLiteral("\\text{C}"));
    QVERIFY(cedilla.ok() && plain.ok());
    QVERIFY(qAbs(cedilla.box().ascent - plain.box().ascent) < 0.5f);
    QCOMPARE_GT(cedilla.box().descent, plain.box().descent + 0.1f * size);
}

void LayoutConstructsTest::tagStandsAQuadRightAndKeepsItsTextTight() {
    // \tag{$+$hi}: "(+hi)" without spaces, as a math + next to text is no binary operator; 1 em from x.
    const LayoutProbe probe = probeTex(QStringLiteral("\\tag{$+$hi} x"));
    QVERIFY(probe.ok());
    const auto x = probe.first(Element::Mi, QStringLiteral("x"));
    const auto open = probe.first(Element::Mtext, QStringLiteral("("));
    const auto plus = probe.first(Element::Mo, QStringLiteral("+"));
    const auto text = probe.first(Element::Mtext, QStringLiteral("hi"));
    const auto close = probe.first(Element::Mtext, QStringLiteral(")"));
    QVERIFY(x && open && plus && text && close);
    QVERIFY(qAbs(open.left() - x.right() - size) < 1);
    QVERIFY(qAbs(plus.left() - open.right()) < 0.5f);
    QVERIFY(qAbs(close.left() - text.right()) < 0.5f);
}

void LayoutConstructsTest::verbatimSpacesAreTypewriterWide() {
    // \\verb|i i|: its space as wide as a character of the typewriter face (KaTeX's 0.525 em), not a word
    // space of text; \\verb* shows it as a visible ␣ of the same width.
    const LayoutProbe spaced = probeTex(QStringLiteral("\\verb|i i|"));
    const LayoutProbe letters = probeTex(QStringLiteral("\\verb|iii|"));
    const LayoutProbe visible = probeTex(QStringLiteral("\\verb*|i i|"));
    QVERIFY(spaced.ok() && letters.ok() && visible.ok());
    QVERIFY2(qAbs(spaced.box().width - letters.box().width) < 0.5f,
             qPrintable(QStringLiteral("%1 against %2").arg(spaced.box().width).arg(letters.box().width)));
    QVERIFY(qAbs(visible.box().width - letters.box().width) < 0.5f);
}

void LayoutConstructsTest::colorBoxesPadTheirContentOnTheBaseline_data() {
    QTest::addColumn<QString>("tex");
    QTest::newRow("colorbox") << QStringLiteral("a \\colorbox{teal}{x} b");
    QTest::newRow("fcolorbox") << QStringLiteral("a \\fcolorbox{blue}{red}{x} b");
}

// KaTeX's HTML pads the content by \fboxsep (0.3 em) on all four sides and leaves it on the baseline.
void LayoutConstructsTest::colorBoxesPadTheirContentOnTheBaseline() {
    QFETCH(QString, tex);
    const LayoutProbe probe = probeTex(tex);
    QVERIFY(probe.ok());
    const auto box = probe.first(Element::Mpadded);
    const auto x = probe.first(Element::Mtext, QStringLiteral("x"));
    const auto a = probe.first(Element::Mi, QStringLiteral("a"));
    QVERIFY(box && x && a);
    QCOMPARE_LT(qAbs(x.baseline() - a.baseline()), tolerance * size);
    QCOMPARE_LT(qAbs(x.top() - box.top() - 0.3f * size), tolerance * size);
    QCOMPARE_LT(qAbs(box.bottom() - x.bottom() - 0.3f * size), tolerance * size);
    QCOMPARE_LT(qAbs(x.left() - box.left() - 0.3f * size), tolerance * size);
    QCOMPARE_LT(qAbs(box.right() - x.right() - 0.3f * size), tolerance * size);
}

void LayoutConstructsTest::raisedBoxesAndRulesMoveTheirBox_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<int>("element"); // what is moved
    QTest::addColumn<float>("shiftEm");
    QTest::newRow("rule raised") << QStringLiteral("\\rule[0.5em]{1em}{1em}") << int(Element::Mspace) << 0.5f;
    QTest::newRow("rule lowered") << QStringLiteral("\\rule[-0.25em]{1em}{1em}") << int(Element::Mspace)
                                  << -0.25f;
    QTest::newRow("raisebox up") << QStringLiteral("\\raisebox{0.5em}{x}") << int(Element::Mtext) << 0.5f;
    QTest::newRow("raisebox down") << QStringLiteral("\\raisebox{-0.25em}{x}") << int(Element::Mtext)
                                   << -0.25f;
}

// TeX moves the box itself: the formula's height and depth are those of what was moved, where it went.
void LayoutConstructsTest::raisedBoxesAndRulesMoveTheirBox() {
    QFETCH(QString, tex);
    QFETCH(int, element);
    QFETCH(float, shiftEm);
    const LayoutProbe probe = probeTex(tex);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    const auto moved = probe.first(static_cast<Element>(element));
    QVERIFY(moved);
    QCOMPARE_LT(qAbs(-moved.baseline() - shiftEm * size), tolerance * size);
    QCOMPARE_LT(qAbs(probe.box().ascent + moved.top()), tolerance * size);
    QCOMPARE_LT(qAbs(probe.box().descent - std::max(0.0f, moved.bottom())), tolerance * size);
}

QTEST_MAIN(LayoutConstructsTest)
#include "tst_layout_constructs.moc"
