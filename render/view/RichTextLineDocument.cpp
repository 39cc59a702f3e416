/*
 * Rebuilds a text document from one line of reply text whenever the text, a font setting, a colour
 * or the target document changes. Each setter ignores an equal value, emits its signal and calls
 * rebuild, which waits until the component is complete and a document is set. While inserting the
 * runs, rebuild records in m_pieces which document positions each one covers and what copying it
 * gives. The plain text, the formula count and the selection text are all read from those pieces,
 * not from the document.
 */
#include "render/view/RichTextLineDocument.h"

#include "render/view/FontPixels.h"
#include "render/view/InlineFormulaObject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace noravi {

RichTextLineDocument::RichTextLineDocument(QObject* parent) : QObject(parent) {
}

void RichTextLineDocument::setTextDocument(QQuickTextDocument* document) {
    if (document == m_textDocument)
        return;
    m_textDocument = document;
    emit textDocumentChanged();
    rebuild();
}

void RichTextLineDocument::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    rebuild();
}

void RichTextLineDocument::setFontFamily(const QString& family) {
    if (family == m_fontFamily)
        return;
    m_fontFamily = family;
    emit fontChanged();
    rebuild();
}

void RichTextLineDocument::setCodeFontFamily(const QString& family) {
    if (family == m_codeFontFamily)
        return;
    m_codeFontFamily = family;
    emit fontChanged();
    rebuild();
}

void RichTextLineDocument::setPixelSize(qreal size) {
    if (qFuzzyCompare(size, m_pixelSize))
        return;
    m_pixelSize = size;
    emit fontChanged();
    rebuild();
}

void RichTextLineDocument::setLineHeight(qreal factor) {
    if (qFuzzyCompare(factor, m_lineHeight))
        return;
    m_lineHeight = factor;
    // The line height shares the signal of the font settings, so bindings to any of these are
    // evaluated again.
    emit fontChanged();
    rebuild();
}

void RichTextLineDocument::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    rebuild();
}

void RichTextLineDocument::setFormulaColor(const QColor& color) {
    if (color == m_formulaColor)
        return;
    m_formulaColor = color;
    emit formulaColorChanged();
    rebuild();
}

void RichTextLineDocument::setFormulaPixelSize(qreal size) {
    if (qFuzzyCompare(size, m_formulaPixelSize))
        return;
    m_formulaPixelSize = size;
    emit formulaPixelSizeChanged();
    rebuild();
}

QFont RichTextLineDocument::font() const {
    return FontPixels::font(m_fontFamily, m_pixelSize);
}

QString RichTextLineDocument::plainText() const {
    QString out;
    for (const Piece& p : m_pieces)
        out += p.copyText;
    return out;
}

int RichTextLineDocument::formulaCount() const {
    // A formula that failed to render was stored as ordinary text, so it is not counted.
    return int(std::count_if(m_pieces.begin(), m_pieces.end(), [](const Piece& p) { return p.isFormula; }));
}

// Takes the positions in either order. For the runs "a ", formula x and " b", the pieces start at
// 0, 2 and 3; the range 1 to 4 gives a space, "$x$" and a space.
QString RichTextLineDocument::textInRange(int start, int end) const {
    if (start > end)
        std::swap(start, end);
    QString out;
    for (const Piece& p : m_pieces) {
        const int from = std::max(start, p.start);
        // The end is exclusive, so a piece that merely touches the range is left out.
        const int to = std::min(end, p.start + p.length);
        if (from >= to)
            continue;
        // A formula is one character of the document and is copied whole.
        out += p.isFormula ? p.copyText : p.copyText.mid(from - p.start, to - from);
    }
    return out;
}

void RichTextLineDocument::copyRange(int start, int end) const {
    const QString text = textInRange(start, end);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void RichTextLineDocument::componentComplete() {
    // Until this point classBegin has held rebuild back, so the initial QML property values lead
    // to one build instead of one each. An object made directly in C++ starts out complete and
    // rebuilds at each setter.
    m_complete = true;
    rebuild();
}

void RichTextLineDocument::rebuild() {
    if (!m_complete || !m_textDocument)
        return;
    QTextDocument* doc = m_textDocument->textDocument();
    // The document is refilled at every change, and an undo history would keep the earlier
    // contents.
    doc->setUndoRedoEnabled(false);
    // The handler must be in place before the layout meets a formula object, or the object would
    // get no size and not be drawn.
    InlineFormulaObject::installOn(doc);

    QTextCharFormat plain;
    plain.setFont(font());
    plain.setForeground(m_color);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat code = plain;
    code.setFontFamilies(QStringList{m_codeFontFamily, QStringLiteral("monospace")});
    // A formula the engine rejects shows its error line in the body style, which the reply's text size
    // does not change.
    QTextCharFormat formulaError;
    formulaError.setFont(FontPixels::font(m_fontFamily, m_formulaPixelSize));
    formulaError.setForeground(m_formulaColor);

    QTextCursor cursor(doc);
    // Groups the clearing and refilling into one edit, so the document is laid out for the
    // finished line and not after each run.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextBlockFormat block;
    // A minimum, not a fixed height: 14 × 1.55 gives at least 21.7 pixels, and a taller formula
    // can still stretch its line.
    block.setLineHeight(m_pixelSize * m_lineHeight, QTextBlockFormat::MinimumHeight);
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(plain);

    m_pieces.clear();
    // For text pieces, shown and copyText must be the same string, because textInRange cuts
    // copyText by document offsets. Formula pieces are exempt, as they are copied whole. Empty
    // runs leave no piece.
    auto append = [&](const QString& shown, const QTextCharFormat& format, QString copyText, bool isFormula) {
        if (shown.isEmpty())
            return;
        const int start = cursor.position();
        cursor.insertText(shown, format);
        m_pieces.append({start, cursor.position() - start, std::move(copyText), isFormula});
    };
    for (const InlineRun& run : richText(m_text)) {
        switch (run.kind) {
        case InlineRun::Kind::Plain:
            append(run.text, plain, run.text, false);
            break;
        case InlineRun::Kind::Bold:
            append(run.text, bold, run.text, false);
            break;
        case InlineRun::Kind::Code:
            append(run.text, code, run.text, false);
            break;
        case InlineRun::Kind::Formula: {
            // Checked before inserting, since InlineFormulaObject gives a failed formula no size
            // and draws nothing for it.
            const QString error = InlineFormulaObject::errorLineFor(run.text, m_formulaPixelSize);
            if (!error.isEmpty()) {
                append(error, formulaError, error, false);
            } else {
                // Uses the font of the plain runs, as the formula is centred on the middle of that
                // font's text.
                const QTextCharFormat object =
                    InlineFormulaObject::objectFormat(run.text, m_formulaPixelSize, m_formulaColor, font());
                append(QString(QChar::ObjectReplacementCharacter), object, u'$' + run.text + u'$', true);
            }
            break;
        }
        }
    }
    // Keep the shaped glyphs after layout: the text item asks for them again to build its nodes, and without
    // the cache the whole line would be shaped twice per change.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        b.layout()->setCacheEnabled(true);
    cursor.endEditBlock();
    // Emitted last, when the pieces and the document agree, so that readers of plainText and
    // formulaCount see the new line.
    emit contentChanged();
}

} // namespace noravi
