/*
 * Turns chat messages into a flat list of measured lines, each holding text, formulas and boxes,
 * ready to be placed on pages. A message gives an author line, then its typed lines or the blocks
 * parsed from a reply. Inline text passes through piecesOf, which measures runs and has appendText
 * split them into words; flow or a table cell then packs these pieces into lines. m_indent and
 * m_cutWidth carry the current left edge and width limit between the steps, so they must be set
 * before pieces are made. Lines gather in m_lines until takeLines moves them out.
 */
#include "render/export/PdfLayoutBuilder.h"

#include "math/FormulaRenderer.h"
#include "render/export/MarkdownExport.h"
#include "render/parsing/ReplyBlocks.h"

#include <QFontMetricsF>

namespace noravi {

namespace {

// Lengths in tenths of a point, so that fonts get whole pixel sizes; the screen's 14 px body becomes
// 10.5 pt.
constexpr double pt = PdfLayoutBuilder::unitsPerPoint;
constexpr double bodySize = 10.5 * pt;
constexpr double screenToPage = bodySize / 14.0;
constexpr double listIndent = 16 * pt;
const QColor textColor(0x1d, 0x24, 0x2e);
const QColor mutedColor(0x5b, 0x64, 0x70);
const QColor errorColor(0xb0, 0x24, 0x24);
const QColor linkColor(0x0d, 0x74, 0x5f);
const QColor lineColor(0xc9, 0xce, 0xd3);
const QColor headerFill(0xf1, 0xf3, 0xf5);
const QColor codeFill(0xf3, 0xf5, 0xf4);
constexpr double quoteStep = 12 * pt;
constexpr double cellPadding = 4 * pt;

} // namespace

PdfLayoutBuilder::PdfLayoutBuilder(math::FormulaRenderer& renderer, double width, double height,
                                   std::stop_token stop)
    : m_renderer(renderer), m_width(width), m_height(height), m_cutWidth(width), m_stop(std::move(stop)) {
}

// Returns a factor of at most 1: a formula is shrunk to fit, never enlarged. The height includes
// ink that stands out of the box. If the width scaling is not enough for the height, the second
// factor is the smaller one, so both limits hold: 6000 units in a width of 5000 give 0.83, and a
// height of 9000 on a page of 7200 lowers that to 0.8.
double PdfLayoutBuilder::fitScale(const math::Formula& formula, double width) const {
    const QRectF ink = formula.inkBounds();
    const double height = std::max<double>(formula.ascent(), -ink.top()) +
                          std::max<double>(formula.descent(), ink.bottom()) + 8 * pt;
    double scale = 1;
    if (formula.width() > width)
        scale = width / formula.width();
    if (height * scale > m_height)
        scale = m_height / height;
    return scale;
}

void PdfLayoutBuilder::addSpacer(double height) {
    PdfLine line;
    line.spaceBefore = height;
    m_lines.append(line);
}

// The size is rounded to a whole pixel, so 96.6 units become 97. Widths are measured with these
// fonts, and each item carries its font along, so they hold only when it is drawn in that same
// font.
QFont PdfLayoutBuilder::textFont(double size, bool bold, bool italic) {
    QFont font(QStringLiteral("Roboto"));
    // Pixel sizes keep the metrics free of the device's resolution.
    font.setPixelSize(qRound(size));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont PdfLayoutBuilder::codeFont(double size) {
    QFont font = textFont(size);
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    return font;
}

void PdfLayoutBuilder::addMessage(const ChatMessage& message) {
    PdfLine author;
    // The first line in m_lines gets neither a rule nor a gap above it, so both tests must come
    // before the author is appended.
    author.ruleAbove = !m_lines.isEmpty();
    author.spaceBefore = m_lines.isEmpty() ? 0 : 16 * pt;
    author.keepWithNext = true;
    PdfItem name;
    name.text = exportAuthor(message);
    name.font = textFont(bodySize, true);
    name.color = message.isUser ? mutedColor : QColor(0x1f, 0x4e, 0x9a);
    const QFontMetricsF fm(name.font);
    name.width = fm.horizontalAdvance(name.text);
    author.ascent = fm.ascent();
    author.descent = fm.descent() + 4 * pt;
    author.items.append(name);
    m_lines.append(author);

    if (message.isUser) {
        // A student's message is shown as typed: no markup is read in it.
        if (!message.text.isEmpty()) {
            // An empty typed line gives no pieces, but flow still adds a line for it, so blank
            // lines keep their height.
            for (const QString& line : message.text.split(u'\n'))
                addPlainLine(line, 2 * pt);
        }
    } else {
        addReply(message.text);
    }
    if (message.attachmentName && !message.attachmentName->isEmpty()) {
        QList<Piece> pieces;
        appendText(pieces, QStringLiteral("Adjunto: ") + *message.attachmentName,
                   textFont(bodySize, false, true), mutedColor, false);
        flow(pieces, 0, 6 * pt, false, {});
    }
}

void PdfLayoutBuilder::addPlainLine(const QString& text, double spaceBefore) {
    addRuns({{InlineRun::Kind::Plain, text, {}}}, 0, bodySize, false, spaceBefore);
}

// The stop is checked between blocks, so a block already begun is laid out whole. m_indent is set
// before the block's method runs, because text, code, tables and rules take their left edge from
// it.
void PdfLayoutBuilder::addReply(const QString& text) {
    for (const ReplyBlock& block : parseBlocks(text)) {
        if (m_stop.stop_requested())
            return;
        m_indent = block.quoteDepth * quoteStep;
        const qsizetype firstLine = m_lines.size();
        const double itemIndent = listIndent * (block.listDepth + 1);
        switch (block.kind) {
        case ReplyBlock::Kind::Spacer:
            addSpacer(bodySize * 0.5);
            break;
        case ReplyBlock::Kind::Heading:
            addRuns(richText(block.text), 0, headingBaseSize(block.headingLevel) * screenToPage, true,
                    4 * pt);
            // addRuns adds at least one line even for an empty heading, so last() is valid. When a
            // heading wraps, the mark goes on its last line, the one that touches what follows.
            m_lines.last().keepWithNext = true;
            break;
        case ReplyBlock::Kind::BulletItem:
            addRuns(richText(block.text), itemIndent, bodySize, false, 2 * pt, QStringLiteral("•"));
            break;
        case ReplyBlock::Kind::NumberedItem:
            addRuns(richText(block.text), itemIndent, bodySize, false, 2 * pt, block.label);
            break;
        case ReplyBlock::Kind::Paragraph:
            addRuns(richText(block.text), 0, bodySize, false, 2 * pt);
            break;
        case ReplyBlock::Kind::DisplayFormula:
            addDisplayFormula(block.text, 4 * pt);
            break;
        case ReplyBlock::Kind::Table:
            addTable(block);
            break;
        case ReplyBlock::Kind::CodeBlock:
            addCode(block);
            break;
        case ReplyBlock::Kind::Rule:
            addRule();
            break;
        }
        // A quote's bars run beside every line of its blocks.
        for (qsizetype i = firstLine; i < m_lines.size(); ++i) {
            PdfLine& line = m_lines[i];
            // Each bar starts spaceBefore above the line and spans height(), so the bars of
            // consecutive lines join without a gap. At depth 2 they stand at 0 and 120 units, with
            // m_indent at 240.
            for (int d = 0; d < block.quoteDepth; ++d)
                line.boxes.append({d * quoteStep, -line.spaceBefore, 2 * pt, line.height(), lineColor, {}});
        }
    }
    // A student's plain lines also go through addRuns, which adds m_indent, so a quote that ends a
    // reply must not leave its indentation behind.
    m_indent = 0;
}

void PdfLayoutBuilder::addRule() {
    PdfLine line;
    line.spaceBefore = 5 * pt;
    line.descent = 5 * pt;
    line.boxes.append({m_indent, 0, m_width - m_indent, 0.6 * pt, lineColor, {}});
    m_lines.append(line);
}

void PdfLayoutBuilder::addCode(const ReplyBlock& code) {
    const QFont font = codeFont(bodySize * 0.9);
    const QFontMetricsF fm(font);
    const double pad = 5 * pt;
    const double width = m_width - m_indent;
    if (!code.language.isEmpty()) {
        PdfLine label;
        label.spaceBefore = 6 * pt;
        PdfItem item;
        item.text = code.language;
        item.font = textFont(bodySize * 0.8);
        item.color = mutedColor;
        item.x = m_indent + pad;
        item.width = QFontMetricsF(item.font).horizontalAdvance(item.text);
        label.ascent = QFontMetricsF(item.font).ascent() + pad;
        label.descent = QFontMetricsF(item.font).descent();
        label.items.append(item);
        label.boxes.append({m_indent, 0, width, label.ascent + label.descent, codeFill, {}});
        label.keepWithNext = true;
        m_lines.append(label);
    }
    // Code is never reflowed: a line longer than the page is cut where the page ends and goes on below.
    const QStringList lines = code.text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& source = lines[i];
        qsizetype from = 0;
        // The body runs at least once, so an empty source line still gets a tinted line.
        do {
            qsizetype to = source.size();
            // Shortens the text from its end until it fits between the two pads, but keeps at
            // least one character so that each pass moves forward. With characters of 60 units and
            // 4900 units of room, 81 stay on the line.
            while (to > from + 1 && fm.horizontalAdvance(source.mid(from, to - from)) > width - 2 * pad)
                --to;
            if (to < source.size() && to > from + 1 && source[to].isLowSurrogate())
                --to;
            PdfLine line;
            const bool first = i == 0 && from == 0;
            line.spaceBefore = first && code.language.isEmpty() ? 6 * pt : 0;
            // The 5 pt padding belongs to the block's outer edges, and a language label takes over
            // the top one. Lines between have 1 pt on each side and no spaceBefore, so their tints
            // meet as one panel.
            line.ascent = fm.ascent() + (first && code.language.isEmpty() ? pad : 1 * pt);
            line.descent = fm.descent() + (i + 1 == lines.size() && to >= source.size() ? pad : 1 * pt);
            PdfItem item;
            item.text = source.mid(from, to - from);
            item.font = font;
            item.color = textColor;
            item.x = m_indent + pad;
            item.width = fm.horizontalAdvance(item.text);
            line.items.append(item);
            line.boxes.append({m_indent, 0, width, line.ascent + line.descent, codeFill, {}});
            m_lines.append(line);
            from = to;
        } while (from < source.size());
    }
}

void PdfLayoutBuilder::addTable(const ReplyBlock& table) {
    // The alignments decide the number of columns: a short row yields empty cells through
    // row.value(c), and cells beyond the count are not read.
    const qsizetype columns = table.alignments.size();
    if (columns == 0)
        return;
    const double width = m_width - m_indent;
    const QFontMetricsF body(textFont(bodySize));
    const double lineHeight = body.height() * 1.2;
    // Each column as wide as its widest cell on one line; a table wider than the page shares the width out
    // in proportion, and its cells wrap.
    QList<double> natural(columns, 0);
    // This pass only measures: the huge width keeps words from being cut, while a formula is still
    // limited to the page. Spaces after pieces count, as they take room between words.
    for (const QStringList& row : table.rows) {
        for (qsizetype c = 0; c < columns; ++c) {
            double w = 0;
            const QList<Piece> pieces =
                piecesOf(richText(row.value(c)), bodySize, &row == &table.rows.first(), 1e9);
            for (const Piece& p : pieces)
                w += p.item.width + (p.spaceAfter ? body.horizontalAdvance(u' ') : 0);
            natural[c] = std::max(natural[c], w + 2 * cellPadding);
        }
    }
    double total = 0;
    for (double w : natural)
        total += w;
    QList<double> widths = natural;
    // With 5000 units of width, columns of 9000 and 1000 become 4500 and 500. The floor of 240
    // units leaves 160 after padding on both sides, so the width for wrapping stays positive.
    if (total > width) {
        for (double& w : widths)
            w = std::max(24 * pt, w * width / total);
    }
    bool header = true;
    for (const QStringList& row : table.rows) {
        PdfLine line;
        line.spaceBefore = header ? 6 * pt : 0;
        line.keepWithNext = header;
        double x = m_indent;
        int tallest = 1;
        QList<PdfItem> items;
        for (qsizetype c = 0; c < columns; ++c) {
            const double inner = widths[c] - 2 * cellPadding;
            const QList<Piece> pieces = piecesOf(richText(row.value(c)), bodySize, header, inner);
            // The cell's own lines, then aligned as its column says.
            QList<QList<PdfItem>> cellLines{{}};
            QList<double> lineWidths{0};
            double cx = 0;
            for (const Piece& p : pieces) {
                // The test on cx lets a piece open a line whatever its width, so no empty line is
                // made before it.
                if (cx > 0 && cx + p.item.width > inner) {
                    cellLines.append(QList<PdfItem>());
                    lineWidths.append(0);
                    cx = 0;
                }
                PdfItem item = p.item;
                item.x = cx;
                item.y = (cellLines.size() - 1) * lineHeight;
                cellLines.last().append(item);
                lineWidths.last() = cx + p.item.width;
                cx += p.item.width + (p.spaceAfter ? body.horizontalAdvance(u' ') : 0);
            }
            // With an inner width of 1000, a line of 400 moves by 600 when right-aligned and by
            // 300 when centred. The widths leave out the space after the last piece, and a line
            // wider than the cell stays at the left padding.
            for (qsizetype l = 0; l < cellLines.size(); ++l) {
                double shift = 0;
                if (table.alignments[c] == ReplyBlock::Align::Right)
                    shift = inner - lineWidths[l];
                else if (table.alignments[c] == ReplyBlock::Align::Center)
                    shift = (inner - lineWidths[l]) / 2;
                for (PdfItem item : cellLines[l]) {
                    item.x += x + cellPadding + std::max(0.0, shift);
                    items.append(item);
                }
            }
            tallest = std::max(tallest, int(cellLines.size()));
            x += widths[c];
        }
        // The row's baseline is that of the first cell line, so further lines hang in the descent:
        // three lines add lineHeight twice. The tallest cell sets the height of every box in the
        // row, so the borders end level.
        line.ascent = cellPadding + body.ascent();
        line.descent = (tallest - 1) * lineHeight + body.descent() + cellPadding;
        line.items = items;
        x = m_indent;
        for (qsizetype c = 0; c < columns; ++c) {
            line.boxes.append(
                {x, 0, widths[c], line.ascent + line.descent, header ? headerFill : QColor(), lineColor});
            x += widths[c];
        }
        m_lines.append(line);
        header = false;
    }
}

// Lends `width` to appendText through m_cutWidth and puts the old value back at the end, so a
// table cell can cut at its own width while direct callers of appendText keep the page's. A run
// that ends in a space marks its last piece, which matters for formulas and whole code spans, as
// these set no space themselves.
QList<PdfLayoutBuilder::Piece> PdfLayoutBuilder::piecesOf(const QList<InlineRun>& runs, double size,
                                                          bool bold, double width) {
    const double cutWidth = m_cutWidth;
    m_cutWidth = width;
    QList<Piece> pieces;
    for (const InlineRun& run : runs) {
        switch (run.kind) {
        case InlineRun::Kind::Plain:
            appendText(pieces, run.text, textFont(size, bold), textColor, false);
            break;
        case InlineRun::Kind::Bold:
            appendText(pieces, run.text, textFont(size, true), textColor, false);
            break;
        case InlineRun::Kind::Italic:
            appendText(pieces, run.text, textFont(size, bold, true), textColor, false);
            break;
        case InlineRun::Kind::Link:
            // The address begins with a space, which appendText turns into spaceAfter on the
            // link's last piece, so the two stand one space apart.
            appendText(pieces, run.text, textFont(size, bold), linkColor, false);
            // On paper the address is the link: it is printed after a text that is not the address.
            if (run.url != run.text)
                appendText(pieces, QStringLiteral(" (") + run.url + u')', textFont(size * 0.9), mutedColor,
                           false);
            break;
        case InlineRun::Kind::Code:
            appendText(pieces, run.text, codeFont(size * 0.92), textColor, true);
            break;
        case InlineRun::Kind::Formula: {
            auto formula = m_renderer.render(run.text, float(size * 1.1));
            if (formula->isError()) {
                appendText(pieces, formula->errorLine(), codeFont(size * 0.85), errorColor, false);
                break;
            }
            Piece p;
            p.item.formula = formula;
            // The smaller width is needed because the table's measuring pass asks with 1e9. Ascent
            // and descent are scaled as well, or the line would keep the room of the unshrunk
            // formula.
            p.item.formulaScale = fitScale(*formula, std::min(width, m_width));
            p.item.width = formula->width() * p.item.formulaScale;
            p.ascent = formula->ascent() * p.item.formulaScale;
            p.descent = formula->descent() * p.item.formulaScale;
            pieces.append(p);
            break;
        }
        }
        // Runs touch: the space between a word and a formula is the text's own.
        if (!run.text.isEmpty() && run.text.back().isSpace() && !pieces.isEmpty())
            pieces.last().spaceAfter = true;
    }
    m_cutWidth = cutWidth;
    return pieces;
}

// Apart from a code span that fits on a line, text is split at whitespace, newlines included, and
// a gap of whatever length becomes one spaceAfter flag. Leading whitespace marks the piece before
// it, which may come from another run, and is dropped when there is none.
void PdfLayoutBuilder::appendText(QList<Piece>& pieces, const QString& text, const QFont& font,
                                  const QColor& color, bool code) {
    const QFontMetricsF fm(font);
    auto add = [&](const QString& word, bool spaceAfter) {
        Piece p;
        p.item.text = word;
        p.item.font = font;
        p.item.color = color;
        p.item.codeBackground = code;
        p.item.width = fm.horizontalAdvance(word);
        p.ascent = fm.ascent();
        p.descent = fm.descent();
        p.spaceAfter = spaceAfter;
        pieces.append(p);
    };
    // A word wider than a line (a long address, a chain of formulas without spaces) is cut where the line
    // ends, never inside a surrogate pair.
    auto addWord = [&](const QString& word, bool spaceAfter) {
        qsizetype from = 0;
        // Cuts off as much as fits and repeats with the rest, taking at least one character each
        // time so that the loop ends. Ten characters of 60 units under a limit of 250 give pieces
        // of 4, 4 and 2. Only the last carries spaceAfter, so the parts join without gaps.
        while (fm.horizontalAdvance(word.mid(from)) > m_cutWidth) {
            qsizetype to = from + 1;
            while (to < word.size() && fm.horizontalAdvance(word.mid(from, to + 1 - from)) <= m_cutWidth)
                ++to;
            if (to < word.size() && word[to].isLowSurrogate())
                --to;
            if (to <= from)
                to = from + 1;
            add(word.mid(from, to - from), false);
            from = to;
        }
        add(word.mid(from), spaceAfter);
    };
    // A code span stays whole unless it cannot fit on a line.
    if (code && fm.horizontalAdvance(text) <= m_cutWidth) {
        add(text, false);
        return;
    }
    qsizetype i = 0;
    if (!pieces.isEmpty() && !text.isEmpty() && text.front().isSpace())
        pieces.last().spaceAfter = true;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !text[i].isSpace())
            ++i;
        if (i > start)
            addWord(text.mid(start, i - start), i < text.size());
    }
}

void PdfLayoutBuilder::addRuns(const QList<InlineRun>& runs, double indent, double size, bool bold,
                               double spaceBefore, const QString& marker) {
    indent += m_indent;
    const QList<Piece> pieces = piecesOf(runs, size, bold, m_width - indent);
    QList<PdfItem> markerItems;
    if (!marker.isEmpty()) {
        PdfItem m;
        m.text = marker;
        m.font = textFont(size, bold);
        m.color = textColor;
        m.width = QFontMetricsF(m.font).horizontalAdvance(marker);
        // The marker ends 5 pt before the text: with an indent of 160 and a marker 60 wide it
        // starts at 50.
        m.x = indent - 5 * pt - m.width;
        markerItems.append(m);
    }
    flow(pieces, indent, spaceBefore, false, markerItems);
}

void PdfLayoutBuilder::addDisplayFormula(const QString& tex, double spaceBefore) {
    auto formula = m_renderer.render(tex, float(bodySize * 1.25));
    if (formula->isError()) {
        QList<Piece> pieces;
        appendText(pieces, formula->errorLine(), codeFont(bodySize * 0.85), errorColor, false);
        flow(pieces, 0, spaceBefore, false, {});
        return;
    }
    PdfLine line;
    PdfItem item;
    item.formula = formula;
    item.formulaScale = fitScale(*formula, m_width);
    item.width = formula->width() * item.formulaScale;
    item.x = (m_width - item.width) / 2;
    // The ink may stand out of the box (a tall accent): the line makes room for it.
    const QRectF ink = formula->inkBounds();
    line.ascent = std::max<double>(formula->ascent(), -ink.top()) * item.formulaScale + 3 * pt;
    line.descent = std::max<double>(formula->descent(), ink.bottom()) * item.formulaScale + 3 * pt;
    line.spaceBefore = spaceBefore;
    line.items.append(item);
    m_lines.append(line);
}

// Packs pieces greedily and adds at least one line whatever it is given. The space after a piece
// moves x but is not tested, so it may pass the edge: at 4700 in a width of 5000 a piece of 280
// fits, and its space of 30 only sends the next piece down.
void PdfLayoutBuilder::flow(const QList<Piece>& pieces, double indent, double spaceBefore, bool keepWithNext,
                            const QList<PdfItem>& marker) {
    const QFontMetricsF body(textFont(bodySize));
    const double space = body.horizontalAdvance(u' ');
    PdfLine line;
    line.spaceBefore = spaceBefore;
    line.items = marker;
    double x = indent;
    bool lineHasPieces = false;
    auto finish = [&] {
        // Body metrics are the lower limit, so lines of small text or none keep an even pitch. The
        // fresh PdfLine has no spaceBefore and no marker, so both belong to the first line alone.
        line.ascent = std::max(line.ascent, body.ascent() * 1.15);
        line.descent = std::max(line.descent, body.descent() * 1.15);
        line.keepWithNext = keepWithNext;
        m_lines.append(line);
        line = PdfLine();
        x = indent;
        lineHasPieces = false;
    };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (lineHasPieces && x + p.item.width > m_width)
            finish();
        PdfItem item = p.item;
        item.x = x;
        line.items.append(item);
        line.ascent = std::max(line.ascent, p.ascent);
        line.descent = std::max(line.descent, p.descent);
        lineHasPieces = true;
        x += p.item.width + (p.spaceAfter ? space : 0);
    }
    // An empty line of a message still takes its place.
    if (lineHasPieces || !marker.isEmpty() || pieces.isEmpty())
        finish();
}

} // namespace noravi
