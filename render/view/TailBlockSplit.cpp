#include "render/view/TailBlockSplit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace noravi {

namespace {

// A line as it is drawn: its characters (from the start of its block) and its place in the document.
struct LineSpan {
    int start = 0;
    int length = 0;
    QPointF position;
    qreal ascent = 0;
    qreal descent = 0;
    bool operator==(const LineSpan&) const = default;
};

QList<LineSpan> linesOf(QTextDocument* document, const QTextBlock& block) {
    // Asking for the block's rectangle lays it out if the document has not yet.
    const QPointF origin = document->documentLayout()->blockBoundingRect(block).topLeft();
    QList<LineSpan> out;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        out.append(
            {line.textStart(), line.textLength(), origin + line.position(), line.ascent(), line.descent()});
    }
    return out;
}

} // namespace

int splitTailBlock(QTextDocument* document, int longerThan, int keep) {
    const QTextBlock tail = document->lastBlock();
    const int textLength = tail.length() - 1;
    if (textLength <= longerThan || !(document->textWidth() > 0))
        return -1;
    const QList<LineSpan> lines = linesOf(document, tail);
    // Appending text leaves every line but the last as it is (a word that outgrows the last line moves
    // down alone), so the cut may go anywhere before the last line.
    qsizetype cut = lines.size() - 1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].start >= textLength - keep) {
            cut = i;
            break;
        }
    }
    if (cut < 1)
        return -1;

    const int at = tail.position() + lines[cut].start;
    // The tail keeps the direction the whole paragraph had, whatever its own first letter is.
    QTextBlockFormat format = tail.blockFormat();
    format.setLayoutDirection(tail.textDirection());
    QTextCursor cursor(document);
    cursor.setPosition(at);
    cursor.insertBlock(format, tail.charFormat());
    cursor.setBlockFormat(format);

    QList<LineSpan> before = lines.first(cut);
    QList<LineSpan> after = lines.sliced(cut);
    for (LineSpan& line : after)
        line.start -= lines[cut].start;
    const QTextBlock second = document->lastBlock();
    if (linesOf(document, second.previous()) == before && linesOf(document, second) == after)
        return at;
    cursor.setPosition(at);
    cursor.deleteChar();
    return -1;
}

} // namespace noravi
