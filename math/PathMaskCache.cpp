#include "math/PathMaskCache.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace noravi::math {
namespace {

struct MaskKey {
    // Element types and coordinates of the outline, then scale, sub-pixel offset and colour.
    std::vector<qreal> values;
    std::size_t hash = 0;
    bool operator==(const MaskKey& other) const { return values == other.values; }
};

struct MaskKeyHash {
    std::size_t operator()(const MaskKey& key) const { return key.hash; }
};

struct Mask {
    QImage image;
    QPoint offset; // of the picture's corner from the whole-pixel part of the outline's device origin
};

// Per thread: formula items paint on the scene graph's thread, inline formulas on the GUI thread.
class MaskCache {
public:
    const Mask* find(const MaskKey& key) const {
        const auto found = m_masks.find(key);
        return found == m_masks.end() ? nullptr : &found->second;
    }
    const Mask& insert(MaskKey key, Mask mask) {
        m_bytes += mask.image.sizeInBytes();
        if (m_masks.size() >= maxEntries || m_bytes > maxBytes) {
            m_masks.clear();
            m_bytes = mask.image.sizeInBytes();
        }
        return m_masks.emplace(std::move(key), std::move(mask)).first->second;
    }

private:
    static constexpr std::size_t maxEntries = 512;
    static constexpr qsizetype maxBytes = 8 << 20;
    std::unordered_map<MaskKey, Mask, MaskKeyHash> m_masks;
    qsizetype m_bytes = 0;
};

MaskCache& cache() {
    thread_local MaskCache masks;
    return masks;
}

MaskKey keyFor(const QPainterPath& path, qreal sx, qreal sy, QPointF fraction, QRgb color) {
    MaskKey key;
    const int count = path.elementCount();
    key.values.resize(3 * std::size_t(count) + 6);
    qreal* value = key.values.data();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        *value++ = element.type;
        *value++ = element.x;
        *value++ = element.y;
    }
    for (const qreal tail : {qreal(path.fillRule()), sx, sy, fraction.x(), fraction.y(), qreal(color)})
        *value++ = tail;
    // Outlines of one formula differ in their first points or in their length; equality compares all.
    const std::size_t head = std::min<std::size_t>(key.values.size() - 6, 24);
    key.hash = qHashBits(key.values.data(), head * sizeof(qreal),
                         qHashBits(key.values.data() + key.values.size() - 6, 6 * sizeof(qreal), count));
    return key;
}

// None for an outline too large to keep a picture of (or to allocate one for).
std::optional<Mask> rasterise(const QPainterPath& path, qreal sx, qreal sy, QPointF fraction, QRgb color) {
    const QRectF device =
        QTransform(sx, 0, 0, sy, fraction.x(), fraction.y()).mapRect(path.controlPointRect());
    if (!(device.width() < 4096 && device.height() < 4096 && device.width() * device.height() < (1 << 20)))
        return std::nullopt;
    const QPoint corner(static_cast<int>(std::floor(device.left())) - 1,
                        static_cast<int>(std::floor(device.top())) - 1);
    const int width = static_cast<int>(std::ceil(device.right())) + 1 - corner.x();
    const int height = static_cast<int>(std::ceil(device.bottom())) + 1 - corner.y();
    Mask mask{QImage(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied), corner};
    if (mask.image.isNull())
        return std::nullopt;
    mask.image.fill(Qt::transparent);
    QPainter painter(&mask.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(QTransform(sx, 0, 0, sy, fraction.x() - corner.x(), fraction.y() - corner.y()));
    painter.fillPath(path, QColor::fromRgba(color));
    return mask;
}

} // namespace

void fillOutline(QPainter& painter, const QPainterPath& path, QPointF origin, QRgb color) {
    const auto fillDirectly = [&] { painter.fillPath(path.translated(origin), QColor::fromRgba(color)); };
    const QTransform device = painter.deviceTransform();
    const bool reproducible = device.type() <= QTransform::TxScale && qAlpha(color) == 255 &&
                              painter.opacity() == 1 &&
                              painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                              painter.testRenderHint(QPainter::Antialiasing) && painter.device() &&
                              painter.device()->devType() == QInternal::Image;
    const QPointF at(origin.x() * device.m11() + device.dx(), origin.y() * device.m22() + device.dy());
    // Far from the picture, whole pixels no longer fit an int; such paintings are not worth caching.
    if (!reproducible || !(std::abs(at.x()) < 1e6 && std::abs(at.y()) < 1e6)) {
        fillDirectly();
        return;
    }
    const QPointF whole(std::floor(at.x()), std::floor(at.y()));
    const QPointF fraction = at - whole;
    MaskKey key = keyFor(path, device.m11(), device.m22(), fraction, color);
    const Mask* mask = cache().find(key);
    if (!mask) {
        std::optional<Mask> made = rasterise(path, device.m11(), device.m22(), fraction, color);
        if (!made) {
            fillDirectly();
            return;
        }
        mask = &cache().insert(std::move(key), std::move(*made));
    }
    painter.save();
    // Blend at device pixels: a world transform that cancels the device's own scale.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() != QTransform::TxNone) {
        painter.restore();
        fillDirectly();
        return;
    }
    painter.drawImage(QPoint(static_cast<int>(whole.x()) + mask->offset.x(),
                             static_cast<int>(whole.y()) + mask->offset.y()),
                      mask->image);
    painter.restore();
}

} // namespace noravi::math
