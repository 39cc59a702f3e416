#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Lets the window's shortcuts through a read-only text item that has the keyboard focus. Qt Quick's
// TextEdit claims every shortcut key while it has the focus, editable or not, so after a drag selected
// words of a reply Ctrl+N and the rest did nothing. Watching the item, this hands each shortcut key to
// the item's Keys.onShortcutOverride, which claims only what the item itself does (copying).
class ShortcutPassage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit ShortcutPassage(QObject* parent = nullptr);

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);

signals:
    void targetChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> m_target;
};

} // namespace noravi
