#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <memory>

namespace noravi {

namespace math {
class Formula;
}

// One piece of a laid-out line: a run of text in one font, or a formula.
struct PdfItem {
    double x = 0;
    double width = 0;
    QString text;
    QFont font;
    QColor color;
    bool codeBackground = false;
    std::shared_ptr<const math::Formula> formula;
    double formulaScale = 1;
    // Below the line's baseline, for the later lines of a table cell.
    double y = 0;
};

// A filled or outlined rectangle drawn under a line's items, from the line's top at the text's left edge
// (a table cell, a code block's tint, a quote's bar, a rule).
struct PdfBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QColor fill;
    QColor stroke;
};

// A line that is never split across pages.
struct PdfLine {
    double ascent = 0;
    double descent = 0;
    double spaceBefore = 0;
    // Moves to the next page with the line after it (an author or a heading).
    bool keepWithNext = false;
    // A rule across the text width above the line (between messages).
    bool ruleAbove = false;
    QList<PdfItem> items;
    QList<PdfBox> boxes;

    double height() const { return spaceBefore + ascent + descent; }
};

} // namespace noravi
