#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Reply text sizes are fractional logical pixels (14 × 1.2 = 16.8) while a font's pixel size is an
// integer; the point size is not, so sizes go through points at the DPI that text layout uses. (The glyphs
// themselves are still drawn at the nearest whole pixel size: Qt's font engines round it.)
class FontPixels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static qreal toPoints(qreal pixels);
    Q_INVOKABLE static qreal toPixels(qreal points);
    // A font of `family` whose size is `pixels` logical pixels.
    static QFont font(const QString& family, qreal pixels, int weight = QFont::Normal);
};

} // namespace noravi
