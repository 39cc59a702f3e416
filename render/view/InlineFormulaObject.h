#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QTextCharFormat>
#include <QTextObjectInterface>

namespace noravi {

// The room a formula's object takes in a line of text. The text layout reserves it centred a quarter of the
// x-height above the baseline, while the text item draws it centred on the middle of the line it ends up
// in (halfway between the line's ascent and descent, which a taller object in the same line changes).
// That middle lies between those two heights, so the object leaves that much room around the formula's
// middle, and drawing puts the formula in it where the line's middle says. The size is in whole pixels:
// the text item paints the object into an image of that size and would stretch it otherwise.
struct InlinePlacement {
    QSizeF objectSize;
    // How far the formula's vertical middle stands above its baseline.
    qreal formulaMiddle = 0;
    // The left end of the formula's baseline, horizontally, inside the object.
    qreal originX = 0;
};

// `ascent` and `descent` are the formula's box; `paintBounds` is everything it paints, relative to the left
// end of its baseline. `textFont` is the font of the line, whose middle is midway between its ascent and
// descent above the baseline.
InlinePlacement placeInline(qreal ascent, qreal descent, const QRectF& paintBounds, const QFont& textFont);

// The height of the text's middle above the baseline in `textFont`: halfway between its ascent and descent.
qreal textMiddle(const QFont& textFont);

// Where the formula's baseline goes inside its object, from the object's top, when the object stands in a
// line whose ascent and descent are `lineAscent` and `lineDescent`: the formula's middle on the text's.
qreal baselineInObject(const InlinePlacement& place, qreal lineAscent, qreal lineDescent,
                       const QFont& textFont);

// Draws inline formulas as objects of a text document, so that they take part in its line breaking and
// selection like one unbreakable character. Formulas come from the formula renderer's cache, since the
// reveal lays out the same formulas at every step.
class InlineFormulaObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int ObjectType = QTextFormat::UserObject + 7;

    // Adds the handler to `document`'s layout once; the handler lives as long as the document.
    static void installOn(QTextDocument* document);

    // The error line that replaces `tex` at `pixelSize`, or an empty string when it renders.
    static QString errorLineFor(const QString& tex, qreal pixelSize);

    // The character format of one formula object in a line set in `textFont`.
    static QTextCharFormat objectFormat(const QString& tex, qreal pixelSize, const QColor& color,
                                        const QFont& textFont);

    // The TeX of a formula object's format; empty for any other format.
    static QString texOf(const QTextFormat& format);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    using QObject::QObject;
};

} // namespace noravi
