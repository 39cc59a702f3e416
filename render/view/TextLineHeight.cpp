/*
 * Walks the blocks of the attached text document and gives each the wanted minimum line height,
 * again whenever the document's contents change. setTextDocument and setLineHeight store the new
 * value, then call apply and only afterwards announce the change. Without a document apply does
 * nothing, so the two can be set in either order.
 */
#include "render/view/TextLineHeight.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace noravi {

void TextLineHeight::setTextDocument(QQuickTextDocument* document) {
    if (document == m_textDocument)
        return;
    // The old document may live on; its edits must no longer lead to apply.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_textDocument = document;
    m_document = document ? document->textDocument() : nullptr;
    // A new text replaces the blocks and their formats: format them again.
    if (m_document)
        connect(m_document, &QTextDocument::contentsChanged, this, &TextLineHeight::apply);
    apply();
    emit textDocumentChanged();
}

void TextLineHeight::setLineHeight(qreal pixels) {
    if (qFuzzyCompare(pixels, m_lineHeight))
        return;
    m_lineHeight = pixels;
    apply();
    emit lineHeightChanged();
}

void TextLineHeight::apply() {
    if (!m_document || m_applying)
        return;
    // Merging a format changes the document, which reports it through contentsChanged and so calls
    // apply again; the flag ends that inner call at once.
    m_applying = true;
    const int type = m_lineHeight > 0 ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::SingleHeight;
    const qreal height = m_lineHeight > 0 ? m_lineHeight : 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat current = block.blockFormat();
        // qFuzzyCompare is no use when one side is 0, so both are raised by 1: natural height
        // compares 1 with 1. Blocks that already match are left unedited.
        if (current.lineHeightType() == type && qFuzzyCompare(current.lineHeight() + 1, height + 1))
            continue;
        QTextBlockFormat format;
        format.setLineHeight(height, type);
        QTextCursor(block).mergeBlockFormat(format);
    }
    m_applying = false;
}

} // namespace noravi
