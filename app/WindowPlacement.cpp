/*
 * Shrinks the preferred size to the room left inside the frame, then centres window and frame
 * together.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace noravi {

QRect initialWindowGeometry(const QRect& available, const QMargins& frame, QSize preferred) {
    const QPoint inside(frame.left(), frame.top());
    if (available.isEmpty())
        return QRect(available.topLeft() + inside, preferred);
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    const QSize size = preferred.boundedTo(room);
    const QSize framed = size.grownBy(frame);
    const QPoint offset((available.width() - framed.width()) / 2, (available.height() - framed.height()) / 2);
    // With the defaults, a free area of 1920x1040 at 0,0 gives offset 312,96, so the contents
    // start at 320,136.
    return QRect(available.topLeft() + offset + inside, size);
}

} // namespace noravi
