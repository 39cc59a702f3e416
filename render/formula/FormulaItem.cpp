#include "render/formula/FormulaItem.h"

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <cmath>

namespace noravi {
namespace {

// Textures are cut into tiles no GPU refuses, and only tiles the formula's ink meets are made (a long
// formula's strip is mostly empty above and below its glyphs). A formula whose picture would pass the
// pixel budget is drawn at a lower resolution instead of exhausting memory: a formula's tiles hold at most
// 32 MB.
constexpr int maxTileSide = 1024;
constexpr qreal pixelBudget = 8.0 * 1024 * 1024;

} // namespace

FormulaItem::FormulaItem(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag Qt Quick does not call updatePaintNode.
    setFlag(ItemHasContents, true);
    relayout();
}

FormulaItem::~FormulaItem() = default;

void FormulaItem::setTex(const QString& tex) {
    if (tex == m_tex)
        return;
    m_tex = tex;
    // This signal comes before the new layout, so its handlers still read the old ascent and
    // error; formulaChanged announces the new ones.
    emit texChanged();
    relayout();
}

void FormulaItem::setPixelSize(qreal pixelSize) {
    // Sizes that are not finite and positive are ignored without a signal, and the previous size
    // stays.
    if (!std::isfinite(pixelSize) || pixelSize <= 0 || qFuzzyCompare(pixelSize, m_pixelSize))
        return;
    m_pixelSize = pixelSize;
    emit pixelSizeChanged();
    relayout();
}

void FormulaItem::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    repaintLater();
}

qreal FormulaItem::ascent() const {
    return m_formula && !m_formula->isError() ? m_formula->ascent() : 0;
}

qreal FormulaItem::descent() const {
    return m_formula && !m_formula->isError() ? m_formula->descent() : 0;
}

bool FormulaItem::isError() const {
    return m_formula && m_formula->isError();
}

QString FormulaItem::errorText() const {
    return m_formula ? m_formula->errorLine() : QString();
}

void FormulaItem::relayout() {
    m_formula = math::FormulaRenderer::instance().render(m_tex, static_cast<float>(m_pixelSize));
    if (m_formula->isError()) {
        setImplicitSize(0, 0);
        setBaselineOffset(0);
    } else {
        setImplicitSize(m_formula->width(), m_formula->ascent() + m_formula->descent());
        setBaselineOffset(m_formula->ascent());
    }
    emit formulaChanged();
    repaintLater();
}

void FormulaItem::repaintLater() {
    // Both calls are needed: polish() schedules the painting of the tiles, update() the exchange
    // of the nodes. Several changes before the next frame cost one painting.
    m_tilesDirty = true;
    polish();
    update();
}

QPointF FormulaItem::pixelGridOffset(qreal ratio) const {
    const QPointF device = mapToScene(QPointF(0, 0)) * ratio;
    return {device.x() - std::floor(device.x()), device.y() - std::floor(device.y())};
}

void FormulaItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.topLeft() != oldGeometry.topLeft() && window() && !m_tiles.empty() &&
        pixelGridOffset(window()->effectiveDevicePixelRatio()) != m_paintedOffset)
        repaintLater();
}

void FormulaItem::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        repaintLater();
    QQuickItem::itemChange(change, value);
}

// Painted on the user-interface thread, where the formula's fonts live; the render thread only uploads.
void FormulaItem::updatePolish() {
    if (!m_tilesDirty)
        return;
    m_tilesDirty = false;
    m_nodesDirty = true;
    m_tiles.clear();
    if (!m_formula || m_formula->isError() || !window())
        return;
    // Everything painted, in item coordinates (the baseline is at y = ascent).
    const QRectF bounds = m_formula->paintBounds().translated(0, m_formula->ascent()).adjusted(-1, -1, 1, 1);
    if (bounds.isEmpty())
        return;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    qreal scale = ratio;
    const qreal area = bounds.width() * bounds.height() * scale * scale;
    if (area > pixelBudget)
        scale *= std::sqrt(pixelBudget / area);
    // Texels on the window's device pixels: an item at a fractional position (a baseline-aligned inline
    // formula) is painted shifted by its offset from the pixel grid and its tiles placed back by it, so
    // the texture is not resampled across two pixels and the painter's baseline snapping holds.
    m_paintedOffset = pixelGridOffset(ratio);
    const QPointF shift = scale == ratio ? m_paintedOffset : QPointF();
    const int x0 = static_cast<int>(std::floor(bounds.left() * scale + shift.x()));
    const int y0 = static_cast<int>(std::floor(bounds.top() * scale + shift.y()));
    const int deviceWidth = std::max(1, static_cast<int>(std::ceil(bounds.right() * scale + shift.x())) - x0);
    const int deviceHeight =
        std::max(1, static_cast<int>(std::ceil(bounds.bottom() * scale + shift.y())) - y0);
    const QPointF origin(0, m_formula->ascent());
    m_tilesAtDevicePixels = scale == ratio;
    for (int top = 0; top < deviceHeight; top += maxTileSide) {
        for (int left = 0; left < deviceWidth; left += maxTileSide) {
            const int width = std::min(maxTileSide, deviceWidth - left);
            const int height = std::min(maxTileSide, deviceHeight - top);
            const QRectF rect((x0 + left - shift.x()) / scale, (y0 + top - shift.y()) / scale, width / scale,
                              height / scale);
            const qreal margin = 2 / scale;
            if (!m_formula->meets(rect.translated(-origin).adjusted(-margin, -margin, margin, margin)))
                continue;
            QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.translate(shift.x() - (x0 + left), shift.y() - (y0 + top));
            painter.scale(scale, scale);
            math::paintFormula(painter, *m_formula, origin, m_color);
            painter.end();
            m_tiles.push_back({std::move(image), rect});
        }
    }
}

QSGNode* FormulaItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    if (!m_nodesDirty)
        return oldNode;
    m_nodesDirty = false;
    delete oldNode;
    if (m_tiles.empty())
        return nullptr;
    auto* root = new QSGNode;
    for (const Tile& tile : m_tiles) {
        auto* node = new QSGSimpleTextureNode;
        node->setTexture(window()->createTextureFromImage(tile.image, QQuickWindow::TextureHasAlphaChannel));
        node->setOwnsTexture(true);
        // One texel per device pixel: nearest keeps strokes whole even after the item moved by a fraction
        // of a pixel since it was painted.
        node->setFiltering(m_tilesAtDevicePixels ? QSGTexture::Nearest : QSGTexture::Linear);
        node->setRect(tile.rect);
        root->appendChildNode(node);
    }
    return root;
}

} // namespace noravi
