/*
 * Holds a text and a caret that is kept between 0 and the text's length. Both setters return early
 * when the value is unchanged, which ends the echo when the field and this object write to each
 * other.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// The composer's text and caret, owned by the state holder; the input field mirrors it both ways.
class TextController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the state holder")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY cursorPositionChanged)
public:
    using QObject::QObject;

    QString text() const { return m_text; }
    int cursorPosition() const { return m_cursorPosition; }

    void setText(const QString& text) {
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged();
        // Runs after textChanged, so its handlers may still see the old caret. With the caret at
        // 10, a four-character text moves it to 4.
        if (m_cursorPosition > m_text.size())
            setCursorPosition(int(m_text.size()));
    }
    void setCursorPosition(int position) {
        position = qBound(0, position, int(m_text.size()));
        if (position == m_cursorPosition)
            return;
        m_cursorPosition = position;
        emit cursorPositionChanged();
    }
    Q_INVOKABLE void clear() { setText(QString()); }
    // The text must go first: the caret is clamped to the current text, so the reverse order would
    // stop it at the old length.
    Q_INVOKABLE void setTextWithCaretAtEnd(const QString& text) {
        setText(text);
        setCursorPosition(int(text.size()));
    }

signals:
    void textChanged();
    void cursorPositionChanged();

private:
    QString m_text;
    int m_cursorPosition = 0;
};

} // namespace noravi
