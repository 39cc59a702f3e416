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
    void centresTheBoxAndKeepsTheInk_data();
    void centresTheBoxAndKeepsTheInk();
};

void InlinePlacementTest::initTestCase() {
    // The text family the window lays replies out in, loaded as the program loads it.
    QQmlEngine engine;
    noravi::testing::prepareEngine(&engine);
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Roboto")));
}

void InlinePlacementTest::centresTheBoxAndKeepsTheInk_data() {
    QTest::addColumn<qreal>("textPixels");
    QTest::addColumn<qreal>("ascent");
    QTest::addColumn<qreal>("descent");
    QTest::addColumn<QRectF>("paintBounds");

    QTest::newRow("small, ink inside the box") << 14.0 << 6.0 << 1.0 << QRectF(0, -6, 9, 7);
    QTest::newRow("tall fraction") << 14.0 << 30.0 << 24.0 << QRectF(0, -30, 40, 54);
    QTest::newRow("large text, small formula") << 21.0 << 5.0 << 0.5 << QRectF(0, -5, 8, 5.5);
    QTest::newRow("ink above and left of the box") << 14.0 << 8.0 << 3.0 << QRectF(-1.5, -12, 20, 15);
    QTest::newRow("ink below and right of the box") << 16.8 << 8.0 << 3.0 << QRectF(0, -8, 22, 16);
    QTest::newRow("empty formula") << 14.0 << 0.0 << 0.0 << QRectF();
}

void InlinePlacementTest::centresTheBoxAndKeepsTheInk() {
    QFETCH(qreal, textPixels);
    QFETCH(qreal, ascent);
    QFETCH(qreal, descent);
    QFETCH(QRectF, paintBounds);
    const QFont font = noravi::FontPixels::font(QStringLiteral("Roboto"), textPixels);
    const noravi::InlinePlacement place = placeInline(ascent, descent, paintBounds, font);

    // Heights above the baseline of the line. The text layout centres the object a quarter of the x-height
    // above the baseline.
    const qreal objectTop = QFontMetrics(font).xHeight() / 4.0 + place.objectSize.height() / 2;
    const qreal formulaBaseline = objectTop - place.origin.y();
    const qreal boxMiddle = formulaBaseline + (ascent - descent) / 2;
    const QFontMetricsF metrics(font);
    QVERIFY(qAbs(boxMiddle - (metrics.ascent() - metrics.descent()) / 2) < 1e-9);

    // Every painted pixel lies inside the object.
    const QRectF inObject =
        paintBounds.united(QRectF(0, -ascent, 0, ascent + descent)).translated(place.origin);
    QVERIFY(inObject.left() >= -1e-9);
    QVERIFY(inObject.top() >= -1e-9);
    QVERIFY(inObject.right() <= place.objectSize.width() + 1e-9);
    QVERIFY(inObject.bottom() <= place.objectSize.height() + 1e-9);
    // And the object is no wider than what is painted.
    QCOMPARE(place.objectSize.width(),
             std::max(paintBounds.right(), 0.0) - std::min(paintBounds.left(), 0.0));
}

QTEST_MAIN(InlinePlacementTest)
#include "InlinePlacementTest.moc"
