/*
 * Turns a conversation into an A4 PDF in memory, and saves it or its Markdown form under a name
 * made fit for file systems. Messages are first laid out as lines, then the lines are assigned to
 * pages, and then they are painted in order. Pagination has to finish before painting starts
 * because each footer states the total number of pages. Layout, pagination and painting share one
 * unit, scaled to the printer's dots by the painter.
 */
#include "render/export/PdfExport.h"

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "render/export/MarkdownExport.h"
#include "render/export/PdfLayoutBuilder.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace noravi {

namespace {

// Lengths are in layout units: pt is one point and mm one millimetre, at 72 points to 25.4 mm. The
// resolution is in dots per inch and matters just to the writer and the painter's scale.
constexpr double pt = PdfLayoutBuilder::unitsPerPoint;
constexpr double mm = 72.0 / 25.4 * pt;
constexpr int resolution = 1200;

// Positions run from the paper's top left corner, y downwards. The text column is 170 mm wide and
// the body 249 mm high.
struct PageGeometry {
    double width = 210 * mm;
    double height = 297 * mm;
    double left = 20 * mm;
    double right = 210 * mm - 20 * mm;
    double headerBaseline = 15 * mm;
    double headerRule = 18 * mm;
    double bodyTop = 26 * mm;
    double bodyBottom = 297 * mm - 22 * mm;
    double footerBaseline = 297 * mm - 12 * mm;

    double textWidth() const { return right - left; }
};

// Pages count from 0. The top includes the line's space before, except at the top of a page, where
// that space is dropped.
struct Placement {
    int page = 0;
    double top = 0;
    bool atPageTop = false;
};

// Lines go down the page; one that does not fit, or an author or heading whose next line does not fit,
// starts the next page. A line is never cut.
QList<Placement> paginate(const QList<PdfLine>& lines, const PageGeometry& g, int* pageCount) {
    // With no lines the count is still one page.
    QList<Placement> placements;
    int page = 0;
    double y = g.bodyTop;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Exact comparison works because y is assigned from g.bodyTop itself at each page start.
        const bool atTop = y == g.bodyTop;
        double needed = atTop ? lines[i].height() - lines[i].spaceBefore : lines[i].height();
        // Adds up the whole chain of lines that must stay together. With the bottom at 275 and y
        // at 240, a heading of 20 kept with a line of 30 needs 50, so it moves on although it
        // would fit alone.
        for (qsizetype k = i; k + 1 < lines.size() && lines[k].keepWithNext; ++k)
            needed += lines[k + 1].height();
        // A line already at the top stays there even if it is too tall; moving it would leave an
        // empty page behind.
        if (!atTop && y + needed > g.bodyBottom) {
            ++page;
            y = g.bodyTop;
        }
        const bool top = y == g.bodyTop;
        placements.append({page, y, top});
        y += top ? lines[i].height() - lines[i].spaceBefore : lines[i].height();
    }
    *pageCount = page + 1;
    return placements;
}

void paintLine(QPainter& p, const PdfLine& line, const Placement& at, const PageGeometry& g) {
    // The rule sits halfway in the space before the line, which does not exist at a page top.
    if (line.ruleAbove && !at.atPageTop) {
        p.setPen(QPen(QColor(0xd5, 0xd9, 0xde), 0.6 * pt));
        const double y = at.top + line.spaceBefore / 2;
        p.drawLine(QPointF(g.left, y), QPointF(g.right, y));
    }
    // Must drop the space in the same case as paginate, or lines would drift from their reserved
    // places.
    const double top = at.top + (at.atPageTop ? 0 : line.spaceBefore);
    const double baseline = top + line.ascent;
    // Boxes go first so that text lies over their fill. A box's y counts from the line's top, an
    // item's from its baseline.
    for (const PdfBox& box : line.boxes) {
        const QRectF r(g.left + box.x, top + box.y, box.width, box.height);
        if (box.fill.isValid())
            p.fillRect(r, box.fill);
        if (box.stroke.isValid()) {
            p.setPen(QPen(box.stroke, 0.6 * pt));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    }
    for (const PdfItem& item : line.items) {
        const double x = g.left + item.x;
        const double itemBaseline = baseline + item.y;
        if (item.formula) {
            // The formula is drawn at the origin of a moved and scaled painter; the restore keeps
            // that transform off the items after it.
            p.save();
            p.translate(x, itemBaseline);
            p.scale(item.formulaScale, item.formulaScale);
            math::paintFormula(p, *item.formula, QPointF(0, 0), QColor(0x1d, 0x24, 0x2e));
            p.restore();
            continue;
        }
        // Filled before the text is drawn, reaching 1.5 pt past it on either side.
        if (item.codeBackground) {
            const QFontMetricsF fm(item.font);
            p.fillRect(QRectF(x - 1.5 * pt, itemBaseline - fm.ascent(), item.width + 3 * pt, fm.height()),
                       QColor(0xee, 0xf0, 0xf3));
        }
        p.setFont(item.font);
        p.setPen(item.color);
        p.drawText(QPointF(x, itemBaseline), item.text);
    }
}

void paintFrame(QPainter& p, const Conversation& c, const QString& date, int page, int pageCount,
                const PageGeometry& g) {
    const QColor muted(0x5b, 0x64, 0x70);
    const QFont dateFont = PdfLayoutBuilder::textFont(8.5 * pt);
    const QFont titleFont = PdfLayoutBuilder::textFont(8.5 * pt, true);
    const double dateWidth = QFontMetricsF(dateFont).horizontalAdvance(date);
    // The title gets what the date leaves, less a 12 pt gap, and is cut with an ellipsis; line
    // breaks become spaces to keep it on one line.
    const QString title = QFontMetricsF(titleFont).elidedText(
        QString(c.title).replace(u'\n', u' '), Qt::ElideRight, g.textWidth() - dateWidth - 12 * pt);
    p.setPen(QColor(0x1d, 0x24, 0x2e));
    p.setFont(titleFont);
    p.drawText(QPointF(g.left, g.headerBaseline), title);
    p.setPen(muted);
    p.setFont(dateFont);
    p.drawText(QPointF(g.right - dateWidth, g.headerBaseline), date);
    p.setPen(QPen(QColor(0xd5, 0xd9, 0xde), 0.6 * pt));
    p.drawLine(QPointF(g.left, g.headerRule), QPointF(g.right, g.headerRule));

    const QString number = QStringLiteral("Página %1 de %2").arg(page + 1).arg(pageCount);
    p.setPen(muted);
    p.drawText(
        QPointF((g.left + g.right - QFontMetricsF(dateFont).horizontalAdvance(number)) / 2, g.footerBaseline),
        number);
}

} // namespace

PdfDocument conversationPdf(const Conversation& conversation, math::FormulaRenderer& renderer,
                            const QTimeZone& zone, std::stop_token stop) {
    const PageGeometry g;
    PdfLayoutBuilder builder(renderer, g.textWidth(), g.bodyBottom - g.bodyTop, stop);
    PdfDocument document;
    for (const ChatMessage& m : conversation.messages)
        builder.addMessage(m);
    // A stop here returns no bytes; one during painting leaves a shortened PDF in them, so callers
    // that can stop must check the flag before using the bytes.
    if (stop.stop_requested()) {
        document.stopped = true;
        return document;
    }
    const QList<PdfLine> lines = builder.takeLines();
    const QList<Placement> placements = paginate(lines, g, &document.pageCount);
    const QString date = exportDate(conversation, zone);

    QBuffer buffer(&document.bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The page geometry already contains the margins, so the writer must add none.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(resolution);
    writer.setTitle(conversation.title);
    writer.setCreator(QStringLiteral("Noravi IA"));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dots per layout unit: 1200 / 72 is about 16.67 dots per point, divided by the units in a
    // point.
    const double scale = resolution / 72.0 / pt;
    painter.scale(scale, scale);
    int page = 0;
    // The writer starts with a page open, so the first frame is painted without newPage.
    paintFrame(painter, conversation, date, page, document.pageCount, g);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Page numbers rise by at most one from line to line, so one newPage is enough.
        if (placements[i].page != page) {
            if (stop.stop_requested()) {
                document.stopped = true;
                break;
            }
            writer.newPage();
            page = placements[i].page;
            paintFrame(painter, conversation, date, page, document.pageCount, g);
        }
        paintLine(painter, lines[i], placements[i], g);
    }
    // Ending the painter writes the closing part of the PDF into the buffer, so it must come
    // before the return.
    painter.end();
    return document;
}

// The PDF is built in full before the target path is touched.
ExportResult exportConversationPdf(const Conversation& conversation, const QString& path,
                                   math::FormulaRenderer& renderer) {
    return saveExportFile(path, conversationPdf(conversation, renderer).bytes);
}

ExportResult exportConversationMarkdown(const Conversation& conversation, const QString& path) {
    return saveExportFile(path, conversationMarkdown(conversation).toUtf8());
}

QString exportFileName(const Conversation& conversation, const QString& extension) {
    // What Windows or Linux refuse in a name; the rest, accents included, stays as the title has it.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]+"));
    // Matches the whole name in any case: "con" gets a suffix, "Console" does not.
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // "a/b: c?" becomes "a b c".
    QString name = QString(conversation.title).replace(refused, QStringLiteral(" ")).simplified();
    // A cut title's ellipsis and trailing dots (which Windows drops) say nothing in a file name.
    while (name.endsWith(u'.') || name.endsWith(QChar(0x2026)) || name.endsWith(u' '))
        name.chop(1);
    // File systems take 255 bytes per name: a title longer than that loses its end, never half a character.
    const qsizetype room = 255 - 1 - extension.toUtf8().size();
    // Measured in UTF-8 bytes, not characters: "pdf" leaves 251 bytes, and "é" takes two of them.
    // Each cut may expose a new trailing space or dot, which is removed as well.
    while (name.toUtf8().size() > room) {
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
        while (name.endsWith(u' ') || name.endsWith(u'.'))
            name.chop(1);
    }
    if (name.isEmpty())
        name = QStringLiteral("Conversación");
    else if (reserved.match(name).hasMatch())
        name += QStringLiteral(" (conversación)");
    return name + u'.' + extension;
}

} // namespace noravi
