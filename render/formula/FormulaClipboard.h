#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// What a formula's menu puts on the clipboard: its TeX, its MathML for a word processor, its picture.
class FormulaClipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The picture is drawn this many times the formula's size on screen.
    static constexpr qreal imageScale = 3;

    using QObject::QObject;

    // The TeX as written, as plain text.
    Q_INVOKABLE void copyLatex(const QString& tex) const;
    // formulaMathml as text/html, application/mathml+xml and plain text, so that Writer and Word paste an
    // equation and a text editor the markup. False (and nothing copied) when it does not convert.
    Q_INVOKABLE bool copyForWord(const QString& tex) const;
    // formulaImage as an image. False when the formula cannot be drawn.
    Q_INVOKABLE bool copyImage(const QString& tex, qreal pixelSize, const QColor& color) const;

    // The formula at imageScale × `pixelSize` on a transparent background, its box and ink inside, whole
    // pixels; a null image for an error line.
    static QImage formulaImage(const QString& tex, qreal pixelSize, const QColor& color);
};

} // namespace noravi
