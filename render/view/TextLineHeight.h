#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace noravi {

// Gives every line of a plain-text TextEdit at least a fixed height, which TextEdit itself cannot do. The
// extra space goes below each line; the screen shifts the text down to centre it.
class TextLineHeight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
public:
    using QObject::QObject;

    QQuickTextDocument* textDocument() const { return m_textDocument; }
    void setTextDocument(QQuickTextDocument* document);
    // Logical pixels; 0 leaves the lines at their natural height.
    qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal pixels);

signals:
    void textDocumentChanged();
    void lineHeightChanged();

private:
    void apply();

    QPointer<QQuickTextDocument> m_textDocument;
    QPointer<QTextDocument> m_document;
    qreal m_lineHeight = 0;
    bool m_applying = false;
};

} // namespace noravi
