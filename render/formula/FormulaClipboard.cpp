/*
 * Puts one formula on the system clipboard as TeX, MathML or a picture. The MathML and the picture
 * are made and checked before the clipboard is touched, so a failure returns false and leaves its
 * content as it was.
 */
#include "render/formula/FormulaClipboard.h"

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"
#include "render/formula/FormulaMathml.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <cmath>

namespace noravi {

void FormulaClipboard::copyLatex(const QString& tex) const {
    QGuiApplication::clipboard()->setText(tex);
}

bool FormulaClipboard::copyForWord(const QString& tex) const {
    const QString mathml = formulaMathml(tex);
    if (mathml.isEmpty())
        return false;
    auto* data = new QMimeData;
    const QByteArray bytes = mathml.toUtf8();
    data->setData(QStringLiteral("application/mathml+xml"), bytes);
    data->setHtml(mathml);
    data->setText(mathml);
    // The clipboard takes ownership of `data`, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool FormulaClipboard::copyImage(const QString& tex, qreal pixelSize, const QColor& color) const {
    const QImage image = formulaImage(tex, pixelSize, color);
    if (image.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

// The formula is laid out at the enlarged size, not scaled up as a bitmap: a pixelSize of 14
// renders at 42.
QImage FormulaClipboard::formulaImage(const QString& tex, qreal pixelSize, const QColor& color) {
    const std::shared_ptr<const math::Formula> formula =
        math::FormulaRenderer::instance().render(tex, float(pixelSize * imageScale));
    if (!formula || formula->isError())
        return {};
    const QRectF box(0, -formula->ascent(), formula->width(), formula->ascent() + formula->descent());
    const QRectF drawn = box.united(formula->paintBounds());
    // A pixel of room on each side, so that antialiased edges are not cut.
    const QRect pixels = drawn.adjusted(-1, -1, 1, 1).toAlignedRect();
    if (pixels.isEmpty())
        return {};
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The baseline starts at the origin, so the shift brings the rectangle's corner to pixel 0:
    // ink reaching left to -2.3 gives a left edge of -4 and a start at x = 4.
    math::paintFormula(painter, *formula, QPointF(-pixels.left(), -pixels.top()), color);
    painter.end();
    return image;
}

} // namespace noravi
