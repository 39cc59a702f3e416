/*
 * Marks the search words in a text document and keeps a running count of the marks. Each setter
 * ignores an equal value; otherwise it stores the new one, signals it and goes through attach,
 * which picks the document to work on. Qt then calls highlightBlock for each block that needs its
 * marks set.
 */
#include "render/view/SearchHighlighter.h"

#include "store/search/SearchQuery.h"

#include <QTextDocument>

namespace noravi {

SearchHighlighter::SearchHighlighter(QObject* parent) : QSyntaxHighlighter(parent) {
}

void SearchHighlighter::setTextDocument(QQuickTextDocument* document) {
    if (document == m_textDocument)
        return;
    m_textDocument = document;
    emit textDocumentChanged();
    attach();
}

void SearchHighlighter::setWords(const QStringList& words) {
    if (words == m_words)
        return;
    m_words = words;
    emit wordsChanged();
    attach();
}

void SearchHighlighter::setMarkColor(const QColor& color) {
    if (color == m_markColor)
        return;
    m_markColor = color;
    emit markColorChanged();
    attach();
}

// Stays off the document while there is nothing to mark, so that a reply pays nothing for search.
void SearchHighlighter::attach() {
    QTextDocument* target = m_textDocument && !m_words.isEmpty() ? m_textDocument->textDocument() : nullptr;
    // New words or a new colour leave the document the same, so the marks have to be redone
    // explicitly; setDocument clears the old document's marks and schedules the new one itself.
    if (target == document()) {
        if (target)
            rehighlight();
    } else {
        setDocument(target);
    }
    // Without a document highlightBlock no longer runs, so the count is cleared here.
    if (!target && m_markCount != 0) {
        m_markCount = 0;
        emit marksChanged();
    }
}

void SearchHighlighter::highlightBlock(const QString& text) {
    // Counted over the whole document: the first block starts the count again.
    const int before = currentBlock().blockNumber() == 0 ? 0 : m_markCount;
    QTextCharFormat mark;
    mark.setBackground(m_markColor);
    const QList<TextRange> ranges = highlightRanges(text, m_words);
    for (const TextRange& r : ranges)
        setFormat(r.start, r.length, mark);
    const int count = before + int(ranges.size());
    if (count != m_markCount) {
        m_markCount = count;
        emit marksChanged();
    }
}

} // namespace noravi
