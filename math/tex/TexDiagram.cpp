// amscd's {CD}, read as KaTeX's parseCD does: rows of cells and arrows (@>>>, @<<<, @AAA, @VVV, @=, @|, @.),
// the horizontal ones extensible arrows, the vertical ones \Big arrows with labels beside them.
#include "math/tex/TexParser.h"

namespace noravi::math::tex {
namespace {

// Builds one array node from the body of a diagram in two passes. commutativeDiagram first lets
// the parser read whole rows until \end, which it leaves unread, then splits each row's nodes at
// every @ into cells and arrows. The character after @ selects the arrow, and up to two label
// groups are collected for it. Cells and arrows alike are wrapped in a display-style node. Macro
// groups and arrayDepth are raised before the first pass and must be restored in step after the
// second.
NodePtr newCell() {
    auto cell = makeNode(NodeKind::Styling, Mode::Math);
    cell->size = StyleSize::Display;
    return cell;
}

bool isStartOfArrow(const Node& node) {
    return node.kind == NodeKind::TextOrd && node.text == u"@";
}

// Both kinds are needed: > and < are relations and so atoms, while A and V are ordinary letters.
bool isLabelEnd(const Node& node, QStringView end) {
    return (node.kind == NodeKind::MathOrd || node.kind == NodeKind::Atom) && node.text == end;
}

bool isSymbol(const Node& node) {
    return node.kind == NodeKind::MathOrd || node.kind == NodeKind::TextOrd || node.kind == NodeKind::Atom ||
           node.kind == NodeKind::Spacing;
}

// A node without a position cannot give an exact parse error, so the formula is declined instead.
[[noreturn]] void failAt(TexParser& parser, const QString& message, const Node& node) {
    if (node.start < 0)
        throw Decline{};
    parser.fail(message, Token{node.text, node.start, node.end});
}

NodePtr bigDelimiter(const QString& delimiter) {
    auto big = makeNode(NodeKind::DelimSizing, Mode::Math);
    big->delimSize = 2;
    big->mclass = QStringLiteral("mord");
    big->text = delimiter;
    return big;
}

NodePtr label(const char* side, NodePtr body) {
    auto node = makeNode(NodeKind::CdLabel, Mode::Math);
    node->text = QString::fromLatin1(side);
    node->base = std::move(body);
    return node;
}

// The first label goes above a horizontal arrow or left of a vertical one, the second below or
// right. The kinds =, | and . take no labels, and the groups passed for them are dropped.
NodePtr arrow(QChar kind, NodePtr above, NodePtr below) {
    if (kind == u'>' || kind == u'<') {
        auto node = makeNode(NodeKind::XArrow, Mode::Math);
        node->text = kind == u'>' ? QStringLiteral("\\\\cdrightarrow") : QStringLiteral("\\\\cdleftarrow");
        node->base = std::move(above);
        node->sub = std::move(below);
        return node;
    }
    if (kind == u'A' || kind == u'V') {
        auto group = makeNode(NodeKind::OrdGroup, Mode::Math);
        group->body.push_back(label("left", std::move(above)));
        group->body.push_back(
            bigDelimiter(kind == u'A' ? QStringLiteral("\\uparrow") : QStringLiteral("\\downarrow")));
        group->body.push_back(label("right", std::move(below)));
        auto parent = makeNode(NodeKind::CdParent, Mode::Math);
        parent->base = std::move(group);
        return parent;
    }
    if (kind == u'=') {
        // An equals sign without labels (KaTeX's arrow without a body).
        auto node = makeNode(NodeKind::XArrow, Mode::Math);
        node->text = QStringLiteral("\\\\cdlongequal");
        return node;
    }
    if (kind == u'|')
        return bigDelimiter(QStringLiteral("\\Vert"));
    // Only the . is left here: a blank that fills the arrow's place, so the columns after it stay
    // aligned.
    auto none = makeNode(NodeKind::TextOrd, Mode::Math);
    none->text = QStringLiteral(" ");
    return none;
}

} // namespace

NodePtr commutativeDiagram(TexParser& parser) {
    std::vector<NodeList> parsedRows;
    // A group in which \\cr is \\\\\\relax, and one per row.
    parser.macros().beginGroup();
    ++parser.arrayDepth;
    parser.macros().beginGroup();
    for (;;) {
        parsedRows.push_back(parser.parseExpression(false, u"\\\\"));
        // Macros defined in a row end with it. The new group is opened before it is known whether
        // another row follows, so one is still open at \end and is closed after the second pass.
        parser.macros().endGroup();
        parser.macros().beginGroup();
        const Token next = parser.fetch();
        if (next.text == u"&" || next.text == u"\\\\") {
            parser.consume();
        } else if (next.text == u"\\end") {
            if (parsedRows.back().empty())
                parsedRows.pop_back();
            break;
        } else {
            parser.fail(QStringLiteral("Expected \\\\ or \\cr or \\end"), next);
        }
    }
    auto array = makeNode(NodeKind::Array, Mode::Math);
    array->rows.emplace_back();
    for (size_t i = 0; i < parsedRows.size(); ++i) {
        NodeList& rowNodes = parsedRows[i];
        NodeList& row = array->rows.back();
        NodePtr cell = newCell();
        for (size_t j = 0; j < rowNodes.size(); ++j) {
            if (!isStartOfArrow(*rowNodes[j])) {
                cell->body.push_back(std::move(rowNodes[j]));
                continue;
            }
            // An arrow always closes the cell before it, even an empty one, so cells and arrows
            // strictly alternate.
            row.push_back(std::move(cell));
            ++j;
            if (j >= rowNodes.size() || !isSymbol(*rowNodes[j]))
                throw Decline{};
            const QString kind = rowNodes[j]->text;
            auto above = makeNode(NodeKind::OrdGroup, Mode::Math);
            auto below = makeNode(NodeKind::OrdGroup, Mode::Math);
            // In @>{f}>{g}>, with @ at index 0, j starts at 1; the first label takes {f} and moves
            // j to 3, the second takes {g} and moves it to 5. A bare A inside a label of @A ends
            // that label, so it has to be braced.
            if (kind.size() == 1 && QStringView(u"<>AV").contains(kind[0])) {
                // Two labels, each up to the next arrow character: @>{above}>{below}>.
                for (Node* labelGroup : {above.get(), below.get()}) {
                    bool inLabel = true;
                    for (size_t k = j + 1; k < rowNodes.size(); ++k) {
                        if (isLabelEnd(*rowNodes[k], kind)) {
                            inLabel = false;
                            j = k;
                            break;
                        }
                        if (isStartOfArrow(*rowNodes[k]))
                            failAt(parser,
                                   QStringLiteral("Missing a %1 character to complete a CD arrow.").arg(kind),
                                   *rowNodes[k]);
                        labelGroup->body.push_back(std::move(rowNodes[k]));
                    }
                    // The row ended before the closing character. Node j is the last arrow
                    // character found and was never moved from, so it can still give the position.
                    if (inLabel)
                        failAt(parser,
                               QStringLiteral("Missing a %1 character to complete a CD arrow.").arg(kind),
                               *rowNodes[j]);
                }
            } else if (kind.size() != 1 || !QStringView(u"=|.").contains(kind[0])) {
                failAt(parser, QStringLiteral("Expected one of \"<>AV=|.\" after @"), *rowNodes[j]);
            }
            auto wrapped = newCell();
            wrapped->body.push_back(arrow(kind[0], std::move(above), std::move(below)));
            row.push_back(std::move(wrapped));
            // Collects what stands before the next arrow. A row @VVV @VVV gives an empty cell,
            // arrow, empty cell, arrow; without the first, three columns remain, as in A @>>> B.
            cell = newCell();
        }
        // Even rows alternate cells and arrows and end in a cell; odd rows hold the vertical arrows, and
        // start without a cell.
        if (i % 2 == 0)
            row.push_back(std::move(cell));
        else if (!row.empty())
            row.erase(row.begin());
        // Opens the row for the next pass, so the array ends with one empty row more than was
        // parsed. The reference row must not be used after this, as the rows may move in memory.
        array->rows.emplace_back();
    }
    parser.macros().endGroup();
    --parser.arrayDepth;
    parser.macros().endGroup();
    // The first row sets the number of columns; it exists even for an empty diagram, which then
    // has none.
    array->columns.assign(array->rows.front().size(), ArrayColumn{false, u'c'});
    array->addJot = true;
    array->colSeparation = QStringLiteral("CD");
    // One entry before each row and one after the last: two parsed rows make three rows here and
    // four empty entries.
    array->hLinesBeforeRow.assign(array->rows.size() + 1, {});
    return array;
}

} // namespace noravi::math::tex
