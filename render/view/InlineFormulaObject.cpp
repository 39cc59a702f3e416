/*
 * Gives a text document's layout the size of each inline formula and paints it there. The
 * character format carries the source, pixel size, colour and line font, so the handler itself
 * holds no state and one serves a whole document. Sizing and drawing both fetch the formula and
 * compute its placement from that format, which keeps the painted formula inside the room reserved
 * for it.
 */
#include "render/view/InlineFormulaObject.h"

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

namespace noravi {

namespace {

enum FormulaProperty {
    TexProperty = QTextFormat::UserProperty + 1,
    PixelSizeProperty,
    ColorProperty,
};

std::shared_ptr<const math::Formula> formulaFor(const QTextFormat& format) {
    // The size is narrowed to float here and in errorLineFor alike, so the error check and the
    // later layout ask the renderer for the same formula.
    return math::FormulaRenderer::instance().render(format.stringProperty(TexProperty),
                                                    float(format.doubleProperty(PixelSizeProperty)));
}

InlinePlacement placementFor(const math::Formula& formula, const QTextFormat& format) {
    return placeInline(formula.ascent(), formula.descent(), formula.paintBounds(),
                       format.toCharFormat().font());
}

} // namespace

// Works in heights above the baseline, while paintBounds has y growing downwards. With ascent 10,
// descent 4, no extra ink, a text middle of 5 and an object middle of 2, half is 7 and objectHalf
// is max(10, 4) = 10. The object is 20 high and the baseline lies 10 below its top.
InlinePlacement placeInline(qreal ascent, qreal descent, const QRectF& paintBounds, const QFont& textFont) {
    // QTextDocumentLayout centres an AlignMiddle object a quarter of the font's (whole-pixel) x-height above
    // the baseline; the text's middle is midway between its ascent and descent.
    const qreal objectMiddle = QFontMetrics(textFont).xHeight() / 4.0;
    const QFontMetricsF metrics(textFont);
    const qreal textMiddle = (metrics.ascent() - metrics.descent()) / 2.0;

    const qreal half = (ascent + descent) / 2.0;
    // Ink counts only where it passes the box: a top of -12 with ascent 10 adds 2, and a top of -8
    // adds nothing.
    const qreal inkAbove = std::max(0.0, -paintBounds.top() - ascent);
    const qreal inkBelow = std::max(0.0, paintBounds.bottom() - descent);
    // The layout fixes the object's centre, so the larger of the two distances must be used on
    // both sides; the smaller would cut the formula off at one edge.
    const qreal objectHalf =
        std::max(textMiddle - objectMiddle + half + inkAbove, objectMiddle - textMiddle + half + inkBelow);
    const qreal boxTop = (objectMiddle + objectHalf) - (textMiddle + half);

    const qreal left = std::min(0.0, paintBounds.left());
    const qreal right = std::max(paintBounds.right(), 0.0);
    return {QSizeF(right - left, 2.0 * objectHalf), QPointF(-left, boxTop + ascent)};
}

void InlineFormulaObject::installOn(QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Every rebuild of a line calls this, so an existing handler is kept instead of adding another
    // child to the document.
    if (layout->handlerForObject(ObjectType))
        return;
    layout->registerHandler(ObjectType, new InlineFormulaObject(document));
}

QString InlineFormulaObject::errorLineFor(const QString& tex, qreal pixelSize) {
    const auto formula = math::FormulaRenderer::instance().render(tex, float(pixelSize));
    return formula->isError() ? formula->errorLine() : QString();
}

QTextCharFormat InlineFormulaObject::objectFormat(const QString& tex, qreal pixelSize, const QColor& color,
                                                  const QFont& textFont) {
    QTextCharFormat format;
    format.setObjectType(ObjectType);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    // The layout centres the object by this font's metrics; placeInline reads the same font.
    format.setFont(textFont);
    format.setProperty(TexProperty, tex);
    format.setProperty(PixelSizeProperty, pixelSize);
    format.setProperty(ColorProperty, color);
    return format;
}

QSizeF InlineFormulaObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    const auto formula = formulaFor(format);
    if (formula->isError())
        return {};
    // Must stay the same computation as in drawObject, or the formula would be painted away from
    // its reserved space.
    return placementFor(*formula, format).objectSize;
}

void InlineFormulaObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                     const QTextFormat& format) {
    const auto formula = formulaFor(format);
    if (formula->isError())
        return;
    const InlinePlacement place = placementFor(*formula, format);
    math::paintFormula(*painter, *formula, rect.topLeft() + place.origin,
                       format.colorProperty(ColorProperty));
}

} // namespace noravi
