/*
 * Checks where a formula goes when it sits in a line of text as an inline object. placeInline
 * gives the object's size and horizontal origin from the formula's measures, its ink and the font,
 * and baselineInObject then gives the formula's baseline for a line's ascent and descent. Each
 * data row runs through both, at three heights where the line may centre the object. initTestCase
 * has to find the font first, since the expected middles come from its metrics.
 */
#include "render/view/FontPixels.h"
#include "render/view/InlineFormulaObject.h"
#include "support/window/ProgramSetup.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>

using noravi::placeInline;

class InlinePlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void centresTheFormulaAndKeepsTheInk_data();
    void centresTheFormulaAndKeepsTheInk();
};

void InlinePlacementTest::initTestCase() {
    // The text family the window lays replies out in, loaded as the program loads it.
    QQmlEngine engine;
    noravi::testing::prepareEngine(&engine);
    // A QFont naming an unknown family falls back to another one without an error, so the rows
    // would be measured with the wrong metrics.
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Roboto")));
}

void InlinePlacementTest::centresTheFormulaAndKeepsTheInk_data() {
    QTest::addColumn<qreal>("textPixels");
    QTest::addColumn<qreal>("ascent");
    QTest::addColumn<qreal>("descent");
    // Relative to the formula's origin on its baseline, with y growing downwards: an ascent of 6
    // puts the top at -6.
    QTest::addColumn<QRectF>("paintBounds");

    QTest::newRow("small, ink inside the box") << 14.0 << 6.0 << 1.0 << QRectF(0, -6, 9, 7);
    QTest::newRow("tall fraction") << 14.0 << 30.0 << 24.0 << QRectF(0, -30, 40, 54);
    QTest::newRow("large text, small formula") << 21.0 << 5.0 << 0.5 << QRectF(0, -5, 8, 5.5);
    QTest::newRow("ink above and left of the box") << 14.0 << 8.0 << 3.0 << QRectF(-1.5, -12, 20, 15);
    QTest::newRow("ink below and right of the box") << 16.8 << 8.0 << 3.0 << QRectF(0, -8, 22, 16);
    QTest::newRow("empty formula") << 14.0 << 0.0 << 0.0 << QRectF();
}

// Wherever the text item centres the object, between the layout's middle (a quarter of the x-height) and
// the text's, the formula's middle lands on the text's and every painted pixel inside the object.
void InlinePlacementTest::centresTheFormulaAndKeepsTheInk() {
    QFETCH(qreal, textPixels);
    QFETCH(qreal, ascent);
    QFETCH(qreal, descent);
    QFETCH(QRectF, paintBounds);
    const QFont font = noravi::FontPixels::font(QStringLiteral("Roboto"), textPixels);
    const noravi::InlinePlacement place = placeInline(ascent, descent, paintBounds, font);
    QCOMPARE(place.objectSize, place.objectSize.toSize().toSizeF());

    const qreal layoutMiddle = QFontMetrics(font).xHeight() / 4.0;
    const QFontMetricsF metrics(font);
    const qreal textMiddle = (metrics.ascent() - metrics.descent()) / 2;
    for (qreal lineMiddle : {layoutMiddle, (layoutMiddle + textMiddle) / 2, textMiddle}) {
        // The two add up to 60 and half their difference is lineMiddle, so only the line's middle
        // varies.
        const qreal lineAscent = 30 + lineMiddle;
        const qreal lineDescent = 30 - lineMiddle;
        const qreal originY = noravi::baselineInObject(place, lineAscent, lineDescent, font);
        // Heights above the text's baseline.
        const qreal objectTop = lineMiddle + place.objectSize.height() / 2;
        const qreal formulaBaseline = objectTop - originY;
        // Half of ascent minus descent is how far the formula's middle lies above its baseline: 30
        // and 24 give 3.
        QVERIFY(qAbs(formulaBaseline + (ascent - descent) / 2 - textMiddle) < 1e-9);

        // The union adds the ascent and descent at x = 0, so the object has to hold the formula's
        // box height and origin as well as its ink.
        const QRectF inObject =
            paintBounds.united(QRectF(0, -ascent, 0, ascent + descent)).translated(place.originX, originY);
        QVERIFY(inObject.left() >= -1e-9);
        QVERIFY(inObject.top() >= -1e-9);
        QVERIFY(inObject.right() <= place.objectSize.width() + 1e-9);
        QVERIFY(inObject.bottom() <= place.objectSize.height() + 1e-9);
    }
}

QTEST_MAIN(InlinePlacementTest)
#include "InlinePlacementTest.moc"
