/*
 * Lets formulas sit inside lines of text as objects of a QTextDocument. Once installOn has
 * registered the handler on the document's layout, objectFormat packs the TeX, size, colour and
 * line font into a character format. The layout then calls intrinsicSize for the room to reserve
 * and drawObject to paint. Both go back to that format, render the formula from it and compute the
 * same placement, so the handler itself keeps no state per formula. Installation has to come
 * before layout, or the layout finds no handler for the object type.
 */
#include "render/view/InlineFormulaObject.h"

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace noravi {

namespace {

enum FormulaProperty {
    TexProperty = QTextFormat::UserProperty + 1,
    PixelSizeProperty,
    ColorProperty,
};

std::shared_ptr<const math::Formula> formulaFor(const QTextFormat& format) {
    return math::FormulaRenderer::instance().render(format.stringProperty(TexProperty),
                                                    float(format.doubleProperty(PixelSizeProperty)));
}

InlinePlacement placementFor(const math::Formula& formula, const QTextFormat& format) {
    return placeInline(formula.ascent(), formula.descent(), formula.paintBounds(),
                       format.toCharFormat().font());
}

} // namespace

qreal textMiddle(const QFont& textFont) {
    const QFontMetricsF metrics(textFont);
    return (metrics.ascent() - metrics.descent()) / 2.0;
}

InlinePlacement placeInline(qreal ascent, qreal descent, const QRectF& paintBounds, const QFont& textFont) {
    // Where the text layout centres the object (QTextDocumentLayout, by the font's whole-pixel x-height).
    const qreal layoutMiddle = QFontMetrics(textFont).xHeight() / 4.0;
    // How far the line's middle can stand above the point where the layout centres the object.
    const qreal slack = std::max(0.0, textMiddle(textFont) - layoutMiddle);

    const qreal middle = (ascent - descent) / 2.0;
    // Paint coordinates grow downwards, so the ink's top is negated to compare it with the ascent.
    // With ascent 12, descent 4, no ink beyond them and slack 1, the middle is 4, above and below
    // are both 8, half is 9 and the object is 18 high.
    const qreal above = std::max(ascent, -paintBounds.top()) - middle;
    const qreal below = std::max(descent, paintBounds.bottom()) + middle;
    // The formula's middle stands up to `slack` above the object's middle.
    const qreal half = std::max(above + slack, below);

    // Zero is kept within the span so that the baseline's start lies inside the object: ink from
    // -1.5 to 20.2 gives a width of 22 and an originX of 1.5.
    const qreal left = std::min(0.0, paintBounds.left());
    const qreal right = std::max(paintBounds.right(), 0.0);
    return {QSizeF(std::ceil(right - left), std::ceil(2.0 * half)), middle, -left};
}

qreal baselineInObject(const InlinePlacement& place, qreal lineAscent, qreal lineDescent,
                       const QFont& textFont) {
    // The object's middle stands on the line's middle; its top is half its height above that.
    const qreal objectTop = (lineAscent - lineDescent) / 2.0 + place.objectSize.height() / 2.0;
    // A line of ascent 15 and descent 5 puts the top of an 18 high object 14 above the baseline.
    // With a text middle of 5 and a formula middle of 4, the formula's baseline is raised by 1, so
    // it lies 13 below the top.
    return objectTop - (textMiddle(textFont) - place.formulaMiddle);
}

void InlineFormulaObject::installOn(QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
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
    // A formula that fails to render reserves no room and paints nothing; errorLineFor supplies
    // the text for that case.
    if (formula->isError())
        return {};
    return placementFor(*formula, format).objectSize;
}

void InlineFormulaObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc,
                                     int posInDocument, const QTextFormat& format) {
    const auto formula = formulaFor(format);
    if (formula->isError())
        return;
    const QFont textFont = format.toCharFormat().font();
    const InlinePlacement place = placementFor(*formula, format);
    // The line the text item centres the object in; without one, the object stands where the layout put it.
    const QTextBlock block = doc->findBlock(posInDocument);
    const QTextLine line =
        block.layout() ? block.layout()->lineForTextPosition(posInDocument - block.position()) : QTextLine();
    const qreal layoutMiddle = QFontMetrics(textFont).xHeight() / 4.0;
    // Half the difference of these two fallback values is layoutMiddle, which reproduces the
    // layout's own centring.
    const qreal lineAscent = line.isValid() ? line.ascent() : place.objectSize.height() / 2.0 + layoutMiddle;
    const qreal lineDescent =
        line.isValid() ? line.descent() : place.objectSize.height() / 2.0 - layoutMiddle;
    const QPointF origin(place.originX, baselineInObject(place, lineAscent, lineDescent, textFont));
    math::paintFormula(*painter, *formula, rect.topLeft() + origin, format.colorProperty(ColorProperty));
}

QString InlineFormulaObject::texOf(const QTextFormat& format) {
    if (format.objectType() != ObjectType)
        return {};
    return format.stringProperty(TexProperty);
}

} // namespace noravi
