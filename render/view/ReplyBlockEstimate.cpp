#include "render/view/ReplyBlockEstimate.h"

#include "render/view/FontPixels.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace noravi {

namespace {

// The sizes the reply's QML uses (Theme.fontBody, the line height of RichTextLineDocument, the code font).
constexpr double bodyPixels = 14;
constexpr double lineFactor = 1.55;
constexpr double codePixels = 13;
// A line breaks at a word, so it holds a little less than its width in mean advances: about half a word
// of a hundred-character line.
constexpr double wrapSlack = 1.02;

int wrappedLines(qsizetype chars, double width, const ReplyTextMetrics& metrics) {
    if (chars == 0)
        return 1;
    const double perLine = std::max(1.0, width / (metrics.charWidth * wrapSlack));
    return int(std::ceil(double(chars) / perLine));
}

} // namespace

ReplyTextMetrics replyTextMetrics(double textScale) {
    // A line of study text, for the mean advance of Spanish prose with its spaces.
    static const QString sample = QStringLiteral(
        "La glucólisis oxida la glucosa a piruvato en el citosol y produce dos moléculas de ATP netas.");
    const QFontMetricsF body(FontPixels::font(QStringLiteral("Roboto"), bodyPixels * textScale));
    const QFontMetricsF code(FontPixels::font(QStringLiteral("DejaVu Sans Mono"), codePixels * textScale));
    ReplyTextMetrics m;
    m.charWidth = std::max(1.0, body.horizontalAdvance(sample) / double(sample.size()));
    m.lineHeight = std::max(body.height(), bodyPixels * textScale * lineFactor);
    m.codeLineHeight = code.lineSpacing();
    return m;
}

double estimatedBlockHeight(const ReplyBlock& block, double width, const ReplyTextMetrics& metrics) {
    // The spaces and indents of ReplyBlock.qml and the rows around its contents.
    const double quoteIndent = block.quoteDepth * 14;
    const double listIndent = block.listDepth * 22;
    const double textWidth = std::max(40.0, width - quoteIndent - listIndent);
    const qsizetype chars = block.text.size();
    double height = 0;
    switch (block.kind) {
    case ReplyBlock::Kind::Spacer:
        return 7;
    case ReplyBlock::Kind::Rule:
        return 6 + 1 + 6;
    case ReplyBlock::Kind::Paragraph:
        height = wrappedLines(chars, textWidth, metrics) * metrics.lineHeight + 5;
        break;
    case ReplyBlock::Kind::BulletItem:
    case ReplyBlock::Kind::NumberedItem:
        height = wrappedLines(chars, textWidth - 22, metrics) * metrics.lineHeight + 5;
        break;
    case ReplyBlock::Kind::Heading: {
        const double ratio = headingBaseSize(block.headingLevel) / bodyPixels;
        ReplyTextMetrics larger = metrics;
        larger.charWidth *= ratio;
        height = 9 + wrappedLines(chars, textWidth, larger) * metrics.lineHeight * ratio + 5;
        break;
    }
    case ReplyBlock::Kind::DisplayFormula:
        height = 8 + 3 * metrics.lineHeight + 8;
        break;
    case ReplyBlock::Kind::Table:
        height = 8 + 1 + double(block.rows.size()) * (metrics.lineHeight + 16) + 30 + 8;
        break;
    case ReplyBlock::Kind::CodeBlock:
        height = 8 + 30 + (block.text.count(u'\n') + 1) * metrics.codeLineHeight + 10 + 8;
        break;
    }
    return std::ceil(height);
}

} // namespace noravi
