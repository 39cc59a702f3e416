#pragma once

#include "render/export/PdfLayout.h"
#include "render/parsing/InlineRuns.h"
#include "render/parsing/ReplyBlocks.h"
#include "store/ChatRecords.h"

#include <stop_token>

namespace noravi {

namespace math {
class FormulaRenderer;
}

// Turns messages into lines of a given width, in tenths of a point.
class PdfLayoutBuilder {
public:
    static constexpr double unitsPerPoint = 10;

    // Lines are at most `width` wide; a formula taller than `height` is drawn smaller to fit a page.
    // Once `stop` is requested, what is left of a message is passed over.
    PdfLayoutBuilder(math::FormulaRenderer& renderer, double width, double height, std::stop_token stop = {});

    void addMessage(const ChatMessage& message);
    QList<PdfLine> takeLines() { return std::move(m_lines); }

    static QFont textFont(double size, bool bold = false, bool italic = false);
    static QFont codeFont(double size);

private:
    struct Piece {
        PdfItem item;
        double ascent = 0;
        double descent = 0;
        bool spaceAfter = false;
    };

    void addReply(const QString& text);
    void addPlainLine(const QString& text, double spaceBefore);
    void addRuns(const QList<InlineRun>& runs, double indent, double size, bool bold, double spaceBefore,
                 const QString& marker = QString());
    void addDisplayFormula(const QString& tex, double spaceBefore);
    void addTable(const ReplyBlock& table);
    void addCode(const ReplyBlock& code);
    void addRule();
    QList<Piece> piecesOf(const QList<InlineRun>& runs, double size, bool bold, double width);
    void addSpacer(double height);
    double fitScale(const math::Formula& formula, double width) const;
    void appendText(QList<Piece>& pieces, const QString& text, const QFont& font, const QColor& color,
                    bool code);
    void flow(const QList<Piece>& pieces, double indent, double spaceBefore, bool keepWithNext,
              const QList<PdfItem>& marker);

    math::FormulaRenderer& m_renderer;
    double m_width;
    double m_height;
    // Where the current block's text starts: a quote's and a nested item's indentation.
    double m_indent = 0;
    // A word wider than this is cut: the text width, or a table cell's.
    double m_cutWidth;
    QList<PdfLine> m_lines;
    std::stop_token m_stop;
};

} // namespace noravi
