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

} // namespace

PdfLayoutBuilder::PdfLayoutBuilder(math::FormulaRenderer& renderer, double width, double height)
    : m_renderer(renderer), m_width(width), m_height(height) {
}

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

void PdfLayoutBuilder::addReply(const QString& text) {
    for (const ReplyBlock& block : parseBlocks(text)) {
        switch (block.kind) {
        case ReplyBlock::Kind::Spacer:
            addSpacer(bodySize * 0.5);
            break;
        case ReplyBlock::Kind::Heading:
            addRuns(richText(block.text), 0, headingBaseSize(block.headingLevel) * screenToPage, true,
                    4 * pt);
            m_lines.last().keepWithNext = true;
            break;
        case ReplyBlock::Kind::BulletItem:
            addRuns(richText(block.text), listIndent, bodySize, false, 2 * pt, QStringLiteral("•"));
            break;
        case ReplyBlock::Kind::NumberedItem:
            addRuns(richText(block.text), listIndent, bodySize, false, 2 * pt, block.label);
            break;
        case ReplyBlock::Kind::Paragraph:
            addRuns(richText(block.text), 0, bodySize, false, 2 * pt);
            break;
        case ReplyBlock::Kind::DisplayFormula:
            addDisplayFormula(block.text, 4 * pt);
            break;
        }
    }
}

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
        while (fm.horizontalAdvance(word.mid(from)) > m_width) {
            qsizetype to = from + 1;
            while (to < word.size() && fm.horizontalAdvance(word.mid(from, to + 1 - from)) <= m_width)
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
    if (code && fm.horizontalAdvance(text) <= m_width) {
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
    QList<Piece> pieces;
    for (const InlineRun& run : runs) {
        switch (run.kind) {
        case InlineRun::Kind::Plain:
            appendText(pieces, run.text, textFont(size, bold), textColor, false);
            break;
        case InlineRun::Kind::Bold:
            appendText(pieces, run.text, textFont(size, true), textColor, false);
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
            p.item.formulaScale = fitScale(*formula, m_width - indent);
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
    QList<PdfItem> markerItems;
    if (!marker.isEmpty()) {
        PdfItem m;
        m.text = marker;
        m.font = textFont(size, bold);
        m.color = textColor;
        m.width = QFontMetricsF(m.font).horizontalAdvance(marker);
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
