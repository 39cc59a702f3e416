/*
 * Lays out a table as a grid of cell boxes. Every cell is laid out before anything is positioned,
 * because column widths and row heights are maxima over finished boxes. Those maxima, with the
 * spacing lists, give the column positions and the total height, which is then centred on the math
 * axis. A last pass moves the cells into the result and adds the row and column lines as drawing
 * items. Attribute lists go through parseList, and their entries are read with at, which relies on
 * the list not being empty.
 */
#include "math/Layout.h"
#include "math/LayoutHelpers.h"

#include <cmath>

namespace noravi::math {
namespace {

enum class Align { Left, Center, Right };
enum class Line { None, Solid, Dashed };

// A space-separated attribute list whose last value repeats (MathML's rule for columnalign and friends).
template <typename T, typename Parse>
std::vector<T> parseList(const MathmlNode& node, Attribute attribute, T fallback, Parse parse) {
    std::vector<T> values;
    if (const QString* text = node.attribute(attribute)) {
        // A word that does not parse still takes its slot, as the fallback, so later words keep
        // their column or row index.
        for (QStringView word : splitWords(*text))
            values.push_back(parse(word).value_or(fallback));
    }
    // An absent or blank attribute yields one fallback entry; at needs at least one, since size()
    // - 1 would wrap around on an empty list.
    if (values.empty())
        values.push_back(fallback);
    return values;
}

// Past the end the last value is returned: with two entries, index 5 reads entry 1.
template <typename T> const T& at(const std::vector<T>& values, std::size_t index) {
    return values[std::min(index, values.size() - 1)];
}

std::optional<Align> parseAlign(QStringView word) {
    if (word == u"left")
        return Align::Left;
    if (word == u"right")
        return Align::Right;
    if (word == u"center")
        return Align::Center;
    return std::nullopt;
}

std::optional<Line> parseLine(QStringView word) {
    if (word == u"solid")
        return Line::Solid;
    if (word == u"dashed")
        return Line::Dashed;
    if (word == u"none")
        return Line::None;
    return std::nullopt;
}

} // namespace

Box layoutTable(const MathmlNode& node, const Style& style, LayoutContext& context) {
    // Cells are in text style (MathML's rule), unless the table itself says displaystyle.
    Style cellStyle = style;
    // Only the attribute's presence is tested here; whether display style is on comes from the
    // style passed in.
    cellStyle.displayStyle = node.hasAttribute(Attribute::DisplayStyle) && style.displayStyle;

    // Cells by row; anything that is not an mtr is a row of its own, anything in a row that is not an mtd a
    // cell.
    std::vector<std::vector<Box>> rows;
    std::size_t columns = 0;
    for (const auto& child : node.children) {
        std::vector<Box> cells;
        if (child->element == Element::Mtr) {
            for (const auto& cell : child->children)
                cells.push_back(layoutNode(*cell, cellStyle, context));
        } else {
            cells.push_back(layoutNode(*child, cellStyle, context));
        }
        // The longest row sets the column count; shorter rows simply have no boxes in the
        // remaining columns.
        columns = std::max(columns, cells.size());
        rows.push_back(std::move(cells));
    }

    const LengthBasis basis = context.basis(style);
    auto lengths = [&](Attribute attribute, float fallbackEm) {
        return parseList<float>(
            node, attribute, fallbackEm * style.fontSize, [&](QStringView word) -> std::optional<float> {
                const auto length = parseLength(word);
                return length ? std::optional(std::max(0.0f, resolveLength(*length, basis))) : std::nullopt;
            });
    };
    // The fallback is given in em and multiplied by the font size again in the lambda, so the
    // division makes it exactly one ex.
    const auto rowSpacing = lengths(Attribute::RowSpacing, context.ex(style) / style.fontSize);
    const auto columnSpacing = lengths(Attribute::ColumnSpacing, 0.8f);
    const auto aligns = parseList<Align>(node, Attribute::ColumnAlign, Align::Center, parseAlign);
    const auto columnLines = parseList<Line>(node, Attribute::ColumnLines, Line::None, parseLine);
    const auto rowLines = parseList<Line>(node, Attribute::RowLines, Line::None, parseLine);

    // Starting from zero means a cell with negative ascent or descent cannot shrink its row.
    std::vector<float> widths(columns, 0);
    std::vector<float> ascents(rows.size(), 0);
    std::vector<float> descents(rows.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            widths[c] = std::max(widths[c], rows[r][c].width);
            ascents[r] = std::max(ascents[r], rows[r][c].ascent);
            descents[r] = std::max(descents[r], rows[r][c].descent);
        }
    }

    // An array's outer \arraycolsep (the normaliser puts it here): room left and right of the columns that
    // row lines span too.
    float frame = 0;
    if (const QString* spacing = node.attribute(Attribute::FrameSpacing)) {
        const QString first = spacing->section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (const auto length = parseLength(first))
            frame = std::clamp(resolveLength(*length, context.basis(style)), 0.0f, 10 * style.fontSize);
    }
    // Spacing goes between columns only. With frame 5, widths 20 and 30 and spacing 8, the columns
    // start at 5 and 33, x ends at 63 and the box is 68 wide.
    std::vector<float> columnX(columns, 0);
    float x = frame;
    for (std::size_t c = 0; c < columns; ++c) {
        columnX[c] = x;
        x += widths[c];
        if (c + 1 < columns)
            x += at(columnSpacing, c);
    }
    // MathML's rowspacing is the gap between one row's bottom and the next row's top.
    float height = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        height += ascents[r] + descents[r];
        if (r + 1 < rows.size())
            height += at(rowSpacing, r);
    }

    Box box;
    box.width = x + frame;
    const float axis = context.axisHeight(style);
    // Puts the grid's middle on the axis: height 40 and axis 5 give ascent 25 and descent 15. The
    // two always add up to height, which the row pass below uses up from the top.
    box.ascent = height / 2 + axis;
    box.descent = height / 2 - axis;

    const float rule = 0.04f * style.fontSize; // KaTeX's \arrayrulewidth
    // y grows downwards from the table's baseline, so the top edge is negative.
    float top = -box.ascent;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float baseline = top + ascents[r];
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            Box& cell = rows[r][c];
            float cellX = columnX[c];
            switch (at(aligns, c)) {
            case Align::Left:
                break;
            case Align::Center:
                cellX += (widths[c] - cell.width) / 2;
                break;
            case Align::Right:
                cellX += widths[c] - cell.width;
                break;
            }
            // The cell is moved from here, so its width has to be read before this call.
            box.place(std::move(cell), cellX, baseline);
        }
        top = baseline + descents[r];
        if (r + 1 < rows.size()) {
            // A row line stands in the middle of the gap.
            const float gap = at(rowSpacing, r);
            const float lineY = top + gap / 2;
            const Line line = at(rowLines, r);
            if (line != Line::None)
                box.items.push_back(
                    {LineItem{QLineF(0, lineY, box.width, lineY), rule, line == Line::Dashed}, style.color});
            top += gap;
        }
    }
    for (std::size_t c = 0; c + 1 < columns; ++c) {
        const Line line = at(columnLines, c);
        if (line == Line::None)
            continue;
        // The line stands in the middle of the gap after column c and runs the table's full
        // height; the last column has none after it.
        const float lineX = columnX[c] + widths[c] + at(columnSpacing, c) / 2;
        box.items.push_back(
            {LineItem{QLineF(lineX, -box.ascent, lineX, box.descent), rule, line == Line::Dashed},
             style.color});
    }
    return box;
}

} // namespace noravi::math
