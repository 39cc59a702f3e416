/*
 * Fills a QTextDocument from one line of inline markup and keeps it in step as the text grows. The
 * text is parsed into segments, which `insert` writes with their formats, while `m_pieces` records
 * which document positions hold what text for copying. A change of look goes through `rebuild`,
 * which writes the document from the start; a change of text goes through `refill`, which keeps
 * the unchanged beginning where it can and may split a long last block. Both do nothing until the
 * component is complete and a document is set.
 */
#include "render/view/RichTextLineDocument.h"

#include "render/view/FontPixels.h"
#include "render/view/InlineFormulaObject.h"
#include "render/view/TailBlockSplit.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace noravi {

namespace {

// A last block longer than this is split where one of its lines starts, leaving about kTailKeep
// characters in it, so that a step of a reveal lays out at most about this much of the line.
constexpr int kSplitAbove = 1500;
// Also how much the block must grow after a failed split before `splitLongTail` searches again.
constexpr int kTailKeep = 400;

} // namespace

RichTextLineDocument::RichTextLineDocument(QObject* parent) : QObject(parent) {
}

void RichTextLineDocument::setTextDocument(QQuickTextDocument* document) {
    if (document == m_textDocument)
        return;
    if (m_textDocument)
        disconnect(m_textDocument->textDocument()->documentLayout(), nullptr, this, nullptr);
    m_textDocument = document;
    if (document) {
        QAbstractTextDocumentLayout* layout = document->textDocument()->documentLayout();
        connect(layout, &QAbstractTextDocumentLayout::update, this,
                &RichTextLineDocument::updateFirstBaseline);
        connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &RichTextLineDocument::updateFirstBaseline);
    }
    emit textDocumentChanged();
    rebuild();
}

void RichTextLineDocument::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    refill();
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

void RichTextLineDocument::setBold(bool bold) {
    if (bold == m_bold)
        return;
    m_bold = bold;
    emit fontChanged();
    rebuild();
}

void RichTextLineDocument::setLineHeight(qreal factor) {
    if (qFuzzyCompare(factor, m_lineHeight))
        return;
    m_lineHeight = factor;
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

void RichTextLineDocument::setLinkColor(const QColor& color) {
    if (color == m_linkColor)
        return;
    m_linkColor = color;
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

void RichTextLineDocument::setWrapWidth(qreal width) {
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    emit wrapWidthChanged();
    // Block ends that were line ends at the old width would now end lines early.
    if (m_textDocument && m_textDocument->textDocument()->blockCount() > 1)
        rebuild();
}

// Turning it on joins the blocks again by a rebuild; turning it off changes nothing until a later
// text change, when `splitLongTail` may act.
void RichTextLineDocument::setKeepWhole(bool whole) {
    if (whole == m_keepWhole)
        return;
    m_keepWhole = whole;
    emit keepWholeChanged();
    if (whole && m_textDocument && m_textDocument->textDocument()->blockCount() > 1)
        rebuild();
}

QFont RichTextLineDocument::font() const {
    QFont f = FontPixels::font(m_fontFamily, m_pixelSize);
    if (m_bold)
        f.setWeight(QFont::Bold);
    return f;
}

// Formulas come out as their source between dollar signs, and the separators added by splits leave
// no trace, as no piece covers them.
QString RichTextLineDocument::plainText() const {
    QString out;
    for (const Piece& p : m_pieces)
        out += p.copyText;
    return out;
}

int RichTextLineDocument::formulaCount() const {
    return int(std::count_if(m_pieces.begin(), m_pieces.end(), [](const Piece& p) { return p.isFormula; }));
}

// Positions count in the document, where a formula is one character. With pieces "ab " at 0, "$x$"
// at 3 and " c" at 4, the range 1 to 5 gives "b $x$ ". The ends may come in either order, as from
// a selection dragged backwards.
QString RichTextLineDocument::textInRange(int start, int end) const {
    if (start > end)
        std::swap(start, end);
    QString out;
    for (const Piece& p : m_pieces) {
        const int from = std::max(start, p.start);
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

void RichTextLineDocument::updateFirstBaseline() {
    // Until the first line is laid out, the font's ascent stands in.
    qreal baseline = QFontMetricsF(font()).ascent();
    if (m_textDocument) {
        const QTextDocument* doc = m_textDocument->textDocument();
        const QTextBlock first = doc->firstBlock();
        if (const QTextLayout* layout = first.layout(); layout && layout->lineCount() > 0) {
            const QTextLine line = layout->lineAt(0);
            baseline = layout->position().y() + line.y() + line.ascent();
        }
    }
    // A fuzzy comparison is of no use when one side is 0, so both are raised by 1.
    if (qFuzzyCompare(baseline + 1, m_firstBaseline + 1))
        return;
    m_firstBaseline = baseline;
    emit firstBaselineChanged();
}

void RichTextLineDocument::componentComplete() {
    // Properties set while the item was being created each asked for a rebuild that did nothing;
    // this flag lets the first one through, with their final values.
    m_complete = true;
    rebuild();
}

// Gives each run the text it takes up in the document. `tex` holds a formula's source and also a
// link's address. A formula that can be drawn takes one replacement character, while a rejected
// one takes the length of its error line.
QList<RichTextLineDocument::Segment> RichTextLineDocument::segmentsOf(const QString& text) const {
    QList<Segment> out;
    for (const InlineRun& run : richText(text)) {
        Segment segment;
        switch (run.kind) {
        case InlineRun::Kind::Plain:
            segment = {Segment::Kind::Plain, run.text, {}};
            break;
        case InlineRun::Kind::Bold:
            segment = {Segment::Kind::Bold, run.text, {}};
            break;
        case InlineRun::Kind::Code:
            segment = {Segment::Kind::Code, run.text, {}};
            break;
        case InlineRun::Kind::Italic:
            segment = {Segment::Kind::Italic, run.text, {}};
            break;
        case InlineRun::Kind::Link:
            segment = {Segment::Kind::Link, run.text, run.url};
            break;
        case InlineRun::Kind::Formula:
            if (QString error = InlineFormulaObject::errorLineFor(run.text, m_formulaPixelSize);
                !error.isEmpty())
                segment = {Segment::Kind::FormulaError, std::move(error), {}};
            else
                segment = {Segment::Kind::Formula, QString(QChar::ObjectReplacementCharacter), run.text};
            break;
        }
        if (!segment.shown.isEmpty())
            out.append(std::move(segment));
    }
    return out;
}

QTextCharFormat RichTextLineDocument::formatOf(const Segment& segment) const {
    QTextCharFormat format;
    switch (segment.kind) {
    case Segment::Kind::Formula:
        return InlineFormulaObject::objectFormat(segment.tex, m_formulaPixelSize, m_formulaColor, font());
    case Segment::Kind::FormulaError:
        // A formula the engine rejects shows its error line in the body style, which the reply's text size
        // does not change.
        format.setFont(FontPixels::font(m_fontFamily, m_formulaPixelSize));
        format.setForeground(m_formulaColor);
        return format;
    case Segment::Kind::Plain:
    case Segment::Kind::Bold:
    case Segment::Kind::Code:
    case Segment::Kind::Italic:
    case Segment::Kind::Link:
        break;
    }
    // `setFont` writes the whole set of font properties, so it comes before the italic, bold and
    // code changes, which it would otherwise overwrite.
    format.setFont(font());
    format.setForeground(m_color);
    if (segment.kind == Segment::Kind::Italic)
        format.setFontItalic(true);
    if (segment.kind == Segment::Kind::Link) {
        // An anchor is only data for linkAt(); the item shows plain text and never follows it itself.
        format.setForeground(m_linkColor);
        format.setAnchor(true);
        format.setAnchorHref(segment.tex);
    }
    if (segment.kind == Segment::Kind::Bold)
        format.setFontWeight(QFont::Bold);
    else if (segment.kind == Segment::Kind::Code)
        format.setFontFamilies(QStringList{m_codeFontFamily, QStringLiteral("monospace")});
    return format;
}

void RichTextLineDocument::insert(QTextCursor& cursor, const Segment& segment, const QString& shown) {
    const int start = cursor.position();
    cursor.insertText(shown, formatOf(segment));
    const int length = cursor.position() - start;
    const bool isFormula = segment.kind == Segment::Kind::Formula;
    // Text runs that touch share one piece whatever their format: "a ", a bold "b" and " c" become
    // one piece of 5 characters. Past a block separator the start is one higher than the last end,
    // so no piece spans two blocks.
    if (!isFormula && !m_pieces.isEmpty() && !m_pieces.last().isFormula &&
        m_pieces.last().start + m_pieces.last().length == start) {
        m_pieces.last().length += length;
        m_pieces.last().copyText += shown;
        return;
    }
    m_pieces.append({start, length, isFormula ? u'$' + segment.tex + u'$' : shown, isFormula});
}

// A formula is either kept or dropped whole: its length is 1, so no position falls inside it. For
// text, the length and the copied text are cut alike, since `textInRange` uses one to index the
// other.
void RichTextLineDocument::dropPiecesFrom(int position) {
    while (!m_pieces.isEmpty() && m_pieces.last().start >= position)
        m_pieces.removeLast();
    if (!m_pieces.isEmpty() && m_pieces.last().start + m_pieces.last().length > position) {
        Piece& cut = m_pieces.last();
        cut.length = position - cut.start;
        cut.copyText.truncate(cut.length);
    }
}

void RichTextLineDocument::rebuild() {
    if (!m_complete || !m_textDocument)
        return;
    QTextDocument* doc = m_textDocument->textDocument();
    doc->setUndoRedoEnabled(false);
    InlineFormulaObject::installOn(doc);

    m_segments = segmentsOf(m_text);
    m_pieces.clear();
    // The whole document becomes one block again, starting at position 0 with nothing shown before
    // it. `m_tailPosition` counts document positions and `m_tailShownStart` shown characters, so
    // they drift apart by one at each split.
    m_tailPosition = 0;
    m_tailShownStart = 0;
    m_noSplitBelow = 0;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextBlockFormat block;
    // This is a minimum, so taller content can still raise a line: a size of 16 and a factor of
    // 1.5 give at least 24 pixels.
    block.setLineHeight(m_pixelSize * m_lineHeight, QTextBlockFormat::MinimumHeight);
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(formatOf({}));
    for (const Segment& segment : std::as_const(m_segments))
        insert(cursor, segment, segment.shown);
    // Keep the shaped glyphs after layout: the text item asks for them again to build its nodes, and without
    // the cache the whole line would be shaped twice per change.
    doc->lastBlock().layout()->setCacheEnabled(true);
    cursor.endEditBlock();
    emit contentChanged();
}

void RichTextLineDocument::refill() {
    if (!m_complete || !m_textDocument)
        return;
    // A long text written by `rebuild` stays in one block; splitting starts at the next change
    // that `replaceTail` can take.
    if (!replaceTail(segmentsOf(m_text))) {
        rebuild();
        return;
    }
    splitLongTail();
    emit contentChanged();
}

// Rewrites the document from the first character that differs, within the last block. It returns
// false before touching anything, leaving the caller to rebuild. From "Hello wor" to "Hello world"
// in one plain segment, `kept` is 9 and only "ld" is inserted.
bool RichTextLineDocument::replaceTail(const QList<Segment>& next) {
    QTextDocument* doc = m_textDocument->textDocument();
    if (m_pieces.isEmpty())
        return false;
    // What stays: the runs the line still starts with, and what the first one that changed still starts
    // with if it keeps its kind (it grew, or a marker closed after it).
    const qsizetype shorter = std::min(m_segments.size(), next.size());
    qsizetype same = 0;
    int kept = 0;
    while (same < shorter && m_segments[same] == next[same])
        kept += int(m_segments[same++].shown.size());
    int partly = 0;
    if (same < shorter) {
        const QString& was = m_segments[same].shown;
        const QString& now = next[same].shown;
        // A link's characters carry its address, which may have grown with it.
        if (m_segments[same].kind == next[same].kind && next[same].kind != Segment::Kind::Formula &&
            next[same].kind != Segment::Kind::Link) {
            const qsizetype n = std::min(was.size(), now.size());
            partly = int(std::mismatch(was.begin(), was.begin() + n, now.begin()).first - was.begin());
        }
    }
    kept += partly;
    // The first change lies in a block that was split off earlier, and only the last one can be
    // rewritten here.
    if (kept < m_tailShownStart)
        return false;
    // Shown characters are turned into a document position: with the last block at 1201 and 1200
    // characters shown before it, 1300 kept gives 1301.
    const int position = m_tailPosition + (kept - m_tailShownStart);
    // `characterCount` includes the closing separator, so the last valid cursor position is one
    // less.
    if (position >= doc->characterCount())
        return false;

    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    dropPiecesFrom(position);
    qsizetype from = same;
    // Plain "see **bo" may become plain "see " and bold "bold" once a marker closes. `partly` is
    // then 4, the whole new plain segment, so none of it is inserted again and the loop goes on
    // with the bold one.
    if (partly > 0) {
        if (partly < next[from].shown.size())
            insert(cursor, next[from], next[from].shown.mid(partly));
        ++from;
    }
    for (; from < next.size(); ++from)
        insert(cursor, next[from], next[from].shown);
    cursor.endEditBlock();
    m_segments = next;
    return true;
}

void RichTextLineDocument::splitLongTail() {
    QTextDocument* doc = m_textDocument->textDocument();
    const QTextBlock tail = doc->lastBlock();
    const int length = tail.length() - 1;
    if (m_keepWhole || length <= kSplitAbove || length < m_noSplitBelow)
        return;
    const int at = splitTailBlock(doc, kSplitAbove, kTailKeep);
    if (at < 0) {
        // No place was found, so a block of 1600 characters waits until it has 2000, and the
        // search is not repeated at each step.
        m_noSplitBelow = length + kTailKeep;
        return;
    }
    // The separator is one position of the document that no piece covers.
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        Piece& p = m_pieces[i];
        // Pieces after the split move on by one. One that straddles it is cut in two: 1600
        // characters from 0, split at 1200, leave 1200 at 0 and 400 at 1201. The `++i` there steps
        // past the new half, which already has its final start. A formula is too short to
        // straddle, so the rest is marked as text.
        if (p.start >= at) {
            ++p.start;
        } else if (p.start + p.length > at) {
            const int head = at - p.start;
            Piece rest{at + 1, p.length - head, p.copyText.mid(head), false};
            p.length = head;
            p.copyText.truncate(head);
            m_pieces.insert(++i, std::move(rest));
        }
    }
    // After a first split at 1200, a second at 2401 adds 2401 - 1201 = 1200, so 2400 characters
    // are shown before a block that starts at 2402. This must run while `m_tailPosition` still has
    // its old value.
    m_tailShownStart += at - m_tailPosition;
    m_tailPosition = at + 1;
    m_noSplitBelow = 0;
    // The cache setting belongs to one block's layout, so each side of the split is given it.
    doc->lastBlock().layout()->setCacheEnabled(true);
    doc->lastBlock().previous().layout()->setCacheEnabled(true);
}

QVariantMap RichTextLineDocument::formulaMapAt(int position) const {
    QTextDocument* document = m_textDocument ? m_textDocument->textDocument() : nullptr;
    // The closing separator is refused: a document of 5 characters counts 6, so 4 is the highest
    // position accepted.
    if (!document || position < 0 || position + 1 >= document->characterCount())
        return {};
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    // The format before the cursor is the character's at `position`.
    const QString tex = InlineFormulaObject::texOf(cursor.charFormat());
    if (tex.isEmpty())
        return {};
    return {{QStringLiteral("tex"), tex},
            {QStringLiteral("pixelSize"), m_formulaPixelSize},
            {QStringLiteral("color"), m_formulaColor}};
}

QString RichTextLineDocument::formulaSources() const {
    QStringList sources;
    // The dollar signs that `insert` put around the source are taken off: "$x^2$" has 5
    // characters, and the middle 3 are returned.
    for (const Piece& p : m_pieces)
        if (p.isFormula)
            sources.append(p.copyText.mid(1, p.copyText.size() - 2));
    return sources.join(QLatin1Char('\n'));
}

} // namespace noravi
