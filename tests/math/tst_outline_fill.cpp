// Filled outlines (stretched delimiters, radicals) go through a cache of their pictures: whether the
// picture is new or reused, the pixels must be those of filling the outline directly, over any ink.
#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

using namespace noravi::math;

namespace {

// Paints one formula with the same scale, offset and colour onto a pixmap and then onto two
// images, and requires identical pixels from all three. The pixmap gives the reference, and the
// second image repeats the first so that a kept picture can be reused. This half-transparent
// background lies under each of them, so differences in blending show as well.
const QColor background(200, 120, 40, 128);

template <typename Device>
void paintOn(Device& device, const Formula& formula, qreal scale, QPointF offset, const QColor& color) {
    // New pixmaps and images start with undefined contents, so each pixel must be set before the
    // comparison means anything.
    device.fill(background);
    QPainter painter(&device);
    // Translating before scaling keeps the offset in device pixels: at scale 2 an offset of 0.13
    // moves the ink by 0.13 pixels, not 0.26.
    painter.translate(offset);
    painter.scale(scale, scale);
    paintFormula(painter, formula, -formula.paintBounds().topLeft(), color);
}

bool fillsAnOutline(const Formula& formula) {
    for (const Formula::Operation& operation : formula.operations()) {
        // A path whose width is zero or less counts as filled, not stroked; get_if gives null for
        // other shapes.
        if (const auto* path = std::get_if<Formula::Path>(&operation.shape); path && path->width <= 0)
            return true;
    }
    return false;
}

} // namespace

class OutlineFillTest : public QObject {
    Q_OBJECT

private slots:
    void cachedOutlinesGiveThePixelsOfAPlainFill_data();
    void cachedOutlinesGiveThePixelsOfAPlainFill();
};

void OutlineFillTest::cachedOutlinesGiveThePixelsOfAPlainFill_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QColor>("color");
    const QString delimiters = QStringLiteral("\\left(\\dfrac{\\dfrac{a}{b}}{\\dfrac{c}{d}}\\right\\}");
    const QString radical = QStringLiteral("\\sqrt{\\dfrac{\\dfrac{a}{b}}{\\dfrac{c}{d}}}");
    QTest::newRow("delimiters, whole pixels") << delimiters << 1.0 << QPointF(0, 0) << QColor(Qt::black);
    QTest::newRow("delimiters, sub-pixel") << delimiters << 1.0 << QPointF(0.3, 0.71) << QColor(Qt::black);
    QTest::newRow("delimiters, 1.5x") << delimiters << 1.5 << QPointF(0.5, 0.25) << QColor(20, 90, 200);
    QTest::newRow("radical, 2x") << radical << 2.0 << QPointF(0.13, 0.9) << QColor(Qt::black);
    QTest::newRow("radical, sub-pixel") << radical << 1.0 << QPointF(0.62, 0.05) << QColor(40, 43, 42);
    QTest::newRow("translucent ink") << radical << 1.0 << QPointF(0.2, 0.4) << QColor(0, 0, 0, 140);
}

void OutlineFillTest::cachedOutlinesGiveThePixelsOfAPlainFill() {
    QFETCH(QString, tex);
    QFETCH(qreal, scale);
    QFETCH(QPointF, offset);
    QFETCH(QColor, color);
    const auto formula = FormulaRenderer::instance().render(tex, 20);
    QVERIFY(!formula->isError());
    // Without a filled outline the images could match while the cache was never involved.
    QVERIFY(fillsAnOutline(*formula));
    // toSize rounds to the nearest pixel and the offsets reach 0.9, so four spare pixels keep the
    // ink inside.
    const QSize size = (formula->paintBounds().size() * scale).toSize() + QSize(4, 4);

    // A pixmap is no image to the painter, so its outlines are filled directly.
    QPixmap direct(size);
    paintOn(direct, *formula, scale, offset, color);
    // Images of different formats do not compare equal, and the format toImage returns depends on
    // the platform.
    const QImage expected = direct.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

    QImage first(size, QImage::Format_ARGB32_Premultiplied);
    paintOn(first, *formula, scale, offset, color);
    QImage again(size, QImage::Format_ARGB32_Premultiplied);
    paintOn(again, *formula, scale, offset, color);
    QCOMPARE(first, expected);
    QCOMPARE(again, expected);
}

// Pixmaps and text need a GUI application, which this macro creates.
QTEST_MAIN(OutlineFillTest)
#include "tst_outline_fill.moc"
