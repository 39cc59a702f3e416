/*
 * Limits the preferred size to the free area, then centres it; 1280 x 800 in 1920 x 1040 is offset
 * by 320 and 120.
 */
#include "app/WindowPlacement.h"

namespace noravi {

QRect initialWindowGeometry(const QRect& available, QSize preferred) {
    if (available.isEmpty())
        return QRect(available.topLeft(), preferred);
    const QSize size = preferred.boundedTo(available.size());
    const QPoint offset((available.width() - size.width()) / 2, (available.height() - size.height()) / 2);
    return QRect(available.topLeft() + offset, size);
}

} // namespace noravi
