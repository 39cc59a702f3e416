#include "render/view/ShortcutPassage.h"

#include <QEvent>

namespace noravi {

ShortcutPassage::ShortcutPassage(QObject* parent) : QObject(parent) {
}

void ShortcutPassage::setTarget(QQuickItem* target) {
    if (target == m_target)
        return;
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target)
        m_target->installEventFilter(this);
    emit targetChanged();
}

bool ShortcutPassage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_target || event->type() != QEvent::ShortcutOverride)
        return false;
    // The window delivers it marked as taken, and the text item keeps that mark when it has no use for
    // the key. Unmarked, it reaches the item's Keys handler, which says whether the item takes the key.
    event->ignore();
    return false;
}

} // namespace noravi
