#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QTextCharFormat>
#include <QTextObjectInterface>

namespace noravi {

// Where a formula goes inside its object in a line of text. The object is given room above or below so
// that the formula's vertical middle lands on the middle of the line's text, and room for ink that sticks
// out of the formula's box (an italic f, a tall accent), which would otherwise be cut off.
struct InlinePlacement {
    QSizeF objectSize;
    QPointF origin; // the left end of the formula's baseline inside the object
};

// `ascent` and `descent` are the formula's box; `paintBounds` is everything it paints, relative to the left
// end of its baseline. `textFont` is the font of the line, whose middle is midway between its ascent and
// descent above the baseline.
InlinePlacement placeInline(qreal ascent, qreal descent, const QRectF& paintBounds, const QFont& textFont);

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

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    using QObject::QObject;
};

} // namespace noravi
