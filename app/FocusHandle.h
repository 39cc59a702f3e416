#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Keyboard focus of the composer's input: the state holder asks for it, the input field grants it and
// reports whether it has it.
class FocusHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the state holder")
    Q_PROPERTY(bool hasFocus READ hasFocus WRITE setHasFocus NOTIFY hasFocusChanged)
public:
    using QObject::QObject;

    bool hasFocus() const { return m_hasFocus; }
    void setHasFocus(bool focus) {
        if (focus == m_hasFocus)
            return;
        m_hasFocus = focus;
        emit hasFocusChanged();
    }
    Q_INVOKABLE void requestFocus() { emit focusRequested(); }
    Q_INVOKABLE void unfocus() { emit unfocusRequested(); }

signals:
    void hasFocusChanged();
    void focusRequested();
    void unfocusRequested();

private:
    bool m_hasFocus = false;
};

} // namespace noravi
