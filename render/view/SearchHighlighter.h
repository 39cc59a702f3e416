#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickTextDocument>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Marks the words of a search in a text item's document with a soft background, over whatever formats
// the document has, without changing its text; no words, no marks.
class SearchHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    // Folded search words, as the search gives them.
    Q_PROPERTY(QStringList words READ words WRITE setWords NOTIFY wordsChanged)
    // The number of marked stretches in the document.
    Q_PROPERTY(int markCount READ markCount NOTIFY marksChanged)
    // The background of a mark; it follows the window's theme.
    Q_PROPERTY(QColor markColor READ markColor WRITE setMarkColor NOTIFY markColorChanged)
public:
    explicit SearchHighlighter(QObject* parent = nullptr);

    QQuickTextDocument* textDocument() const { return m_textDocument; }
    void setTextDocument(QQuickTextDocument* document);
    QStringList words() const { return m_words; }
    void setWords(const QStringList& words);
    int markCount() const { return m_markCount; }
    QColor markColor() const { return m_markColor; }
    void setMarkColor(const QColor& color);

signals:
    void textDocumentChanged();
    void wordsChanged();
    void marksChanged();
    void markColorChanged();

protected:
    void highlightBlock(const QString& text) override;

private:
    void attach();

    QPointer<QQuickTextDocument> m_textDocument;
    QStringList m_words;
    int m_markCount = 0;
    QColor m_markColor = QColor::fromRgba(0xFFFCE8A4);
};

} // namespace noravi
