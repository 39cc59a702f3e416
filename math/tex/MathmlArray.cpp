// KaTeX's MathML builder for arrays: the table, its spacing, and its rules as MathML can draw them.
#include "math/tex/MathmlBuilder.h"

namespace noravi::math::tex {

// Builds the rows, sets the spacing and line attributes on the table, and only then wraps it. The
// order matters: after a wrap `table` is the outer element, and an attribute set on it would miss
// the mtable.
MathmlNode buildArray(const Node& node, const BuildOptions& options) {
    std::vector<MathmlNode> rows;
    rows.reserve(node.rows.size());
    for (size_t r = 0; r < node.rows.size(); ++r) {
        const NodeList& row = node.rows[r];
        // rowTags may be shorter than rows; a row without an entry is not numbered.
        const bool numbered = r < node.rowTags.size() && node.rowTags[r];
        std::vector<MathmlNode> cells;
        cells.reserve(row.size());
        // A numbered row sits between glue cells, its number (which KaTeX's style sheet writes) after them.
        const auto marked = [](const char* name) {
            MathmlNode cell = MathmlNode::element("mtd");
            cell.setAttribute("class", QString::fromLatin1(name));
            return cell;
        };
        if (numbered)
            cells.push_back(marked("mtr-glue"));
        for (const NodePtr& cell : row)
            cells.push_back(MathmlNode::element("mtd", {buildGroup(cell.get(), options)}));
        if (numbered) {
            cells.push_back(marked("mtr-glue"));
            cells.push_back(marked("mml-eqn-num"));
        }
        rows.push_back(MathmlNode::element("mtr", std::move(cells)));
    }
    MathmlNode table = MathmlNode::element("mtable", std::move(rows));
    // In em: a stretch of 1 gives 0.16, or 0.25 with the jot. A stretch of 0.5 has its own value
    // because the formula would make it negative (0.16 + 0.5 - 1 = -0.34).
    const double gap =
        node.arrayStretch == 0.5 ? 0.1 : 0.16 + node.arrayStretch - 1 + (node.addJot ? 0.09 : 0);
    table.setAttribute("rowspacing", makeEm(gap));

    QString menclose;
    const std::vector<ArrayColumn>& columns = node.columns;
    if (!columns.empty()) {
        QString columnLines;
        QString align;
        bool previousWasAlign = false;
        size_t first = 0;
        size_t last = columns.size();
        // Separators at the edges become sides of the menclose, as columnlines only draws between
        // columns. For a lone separator both tests hold, and with first = 1 and last = 0 the loop
        // does not run.
        if (columns.front().separator) {
            menclose += QLatin1String("top ");
            first = 1;
        }
        if (columns.back().separator) {
            menclose += QLatin1String("bottom ");
            last -= 1;
        }
        for (size_t i = first; i < last; ++i) {
            if (!columns[i].separator) {
                align += columns[i].value == u'l'   ? QLatin1String("left ")
                         : columns[i].value == u'r' ? QLatin1String("right ")
                                                    : QLatin1String("center ");
                if (previousWasAlign)
                    columnLines += QLatin1String("none ");
                // columnlines needs one value per gap. In "c|cc" the separator writes "solid" and
                // clears the flag, so the second column adds nothing; the third finds the flag set
                // and adds "none". Of two separators in a row only the first counts.
                previousWasAlign = true;
            } else if (previousWasAlign) {
                columnLines += columns[i].value == u'|' ? QLatin1String("solid ") : QLatin1String("dashed ");
                previousWasAlign = false;
            }
        }
        table.setAttribute("columnalign", align.trimmed());
        // "none" has neither letter, so the attribute is set only when at least one line is drawn.
        if (columnLines.contains(u's') || columnLines.contains(u'd'))
            table.setAttribute("columnlines", columnLines.trimmed());
    }

    if (node.colSeparation == u"align") {
        QString spacing;
        // Starts at 1 for one value per gap. Four columns give "0em 1em 0em": the two columns of a
        // pair touch, and the pairs stand apart.
        for (size_t i = 1; i < columns.size(); ++i)
            spacing += i % 2 ? QLatin1String("0em ") : QLatin1String("1em ");
        table.setAttribute("columnspacing", spacing.trimmed());
    } else if (node.colSeparation == u"alignat" || node.colSeparation == u"gather") {
        table.setAttribute("columnspacing", QStringLiteral("0em"));
    } else if (node.colSeparation == u"small") {
        table.setAttribute("columnspacing", QStringLiteral("0.2778em"));
    } else if (node.colSeparation == u"CD") {
        table.setAttribute("columnspacing", QStringLiteral("0.5em"));
    } else {
        table.setAttribute("columnspacing", QStringLiteral("1em"));
    }

    // KaTeX names the rules above and below the table "left" and "right".
    const auto& lines = node.hLinesBeforeRow;
    // The list must hold at least one entry. The first is for the rules above the table, the last
    // for those below it, and the ones between belong to the gaps between rows.
    if (!lines.front().empty())
        menclose += QLatin1String("left ");
    if (!lines.back().empty())
        menclose += QLatin1String("right ");
    QString rowLines;
    // Only the first rule of a gap shows, true meaning dashed, so a double rule is drawn as one
    // line.
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        rowLines += lines[i].empty() ? QLatin1String("none ")
                    : lines[i][0]    ? QLatin1String("dashed ")
                                     : QLatin1String("solid ");
    if (rowLines.contains(u's') || rowLines.contains(u'd'))
        table.setAttribute("rowlines", rowLines.trimmed());
    if (!menclose.isEmpty()) {
        table = MathmlNode::element("menclose", {std::move(table)});
        table.setAttribute("notation", menclose.trimmed());
    }
    if (node.arrayStretch < 1) {
        // A small array, in script style so that its rows stand close.
        table = MathmlNode::element("mstyle", {std::move(table)});
        table.setAttribute("scriptlevel", QStringLiteral("1"));
    }
    return table;
}

} // namespace noravi::math::tex
