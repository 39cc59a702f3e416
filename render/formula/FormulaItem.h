#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace noravi {

namespace math {
class Formula;
}

// A TeX formula in display style, for the screens. It takes its natural size (implicitWidth and
// implicitHeight; baselineOffset is the formula's ascent) and draws sharply at the window's device pixel
// ratio. When the formula cannot be drawn it draws nothing, has no size, and says why in `errorText`
// ("Parser Error: …" or "Build Exception: …"); FormulaView.qml shows that line instead. Setting any
// property never fails.
class FormulaItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tex READ tex WRITE setTex NOTIFY texChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal ascent READ ascent NOTIFY formulaChanged)
    Q_PROPERTY(qreal descent READ descent NOTIFY formulaChanged)
    Q_PROPERTY(bool isError READ isError NOTIFY formulaChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY formulaChanged)

public:
    static constexpr qreal defaultPixelSize = 14;    // the window's default body size
    static constexpr QRgb defaultColor = 0xFF171D1B; // the window's default body text colour

    explicit FormulaItem(QQuickItem* parent = nullptr);
    ~FormulaItem() override;

    QString tex() const { return m_tex; }
    void setTex(const QString& tex);
    qreal pixelSize() const { return m_pixelSize; }
    void setPixelSize(qreal pixelSize);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal ascent() const;
    qreal descent() const;
    bool isError() const;
    QString errorText() const;

signals:
    void texChanged();
    void pixelSizeChanged();
    void colorChanged();
    void formulaChanged();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Tile {
        QImage image;
        QRectF rect; // in item coordinates
    };
    void relayout();
    void repaintLater();
    // How far the item's origin lies right of and below a device pixel of the window, in device pixels.
    QPointF pixelGridOffset(qreal ratio) const;

    QString m_tex;
    qreal m_pixelSize = defaultPixelSize;
    QColor m_color = QColor::fromRgba(defaultColor);
    std::shared_ptr<const math::Formula> m_formula;
    std::vector<Tile> m_tiles;
    bool m_tilesDirty = true;
    bool m_nodesDirty = true;
    bool m_tilesAtDevicePixels = true;
    QPointF m_paintedOffset;
};

} // namespace noravi
