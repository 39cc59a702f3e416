#include "render/view/FontPixels.h"

#include <QGuiApplication>
#include <QScreen>

namespace noravi {

namespace {

qreal layoutDpi() {
    // The DPI that QFont uses to turn points into pixels when text is laid out without a paint device: the
    // primary screen's logical DPI, rounded.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qreal(qRound(screen->logicalDotsPerInchY())) : 96.0;
}

} // namespace

qreal FontPixels::toPoints(qreal pixels) {
    return pixels * 72.0 / layoutDpi();
}

qreal FontPixels::toPixels(qreal points) {
    return points * layoutDpi() / 72.0;
}

QFont FontPixels::font(const QString& family, qreal pixels, int weight) {
    QFont f(family);
    f.setPointSizeF(toPoints(pixels));
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace noravi
