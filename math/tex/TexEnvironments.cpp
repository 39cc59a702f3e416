// \begin…\end: the matrix family, cases, the amsmath alignments, equation and array, read as KaTeX's
// parseArray does.
#include "math/tex/TexParser.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <optional>

namespace noravi::math::tex {
namespace {

// Reads the braced name after \begin or \end and joins the text of its nodes. A node of another
// kind than TextOrd makes it decline. beginEnvironment passes a range only for \begin, where an
// unknown name has to be marked in the error.
QString environmentName(TexParser& parser, Token* range = nullptr) {
    const NodePtr name = parser.parseArgument(true, range);
    QString text;
    for (const NodePtr& node : name->body) {
        if (node->kind != NodeKind::TextOrd)
            throw Decline{};
        text += node->text;
    }
    return text;
}

// KaTeX's getHLines: one \relax (the end of \cr) is skipped first.
std::vector<bool> hLines(TexParser& parser) {
    // One entry per rule in source order, true for a dashed one: \hline\hdashline gives {false,
    // true}, and no rule gives an empty list.
    std::vector<bool> lines;
    parser.consumeSpaces();
    if (parser.fetch().text == u"\\relax") {
        parser.consume();
        parser.consumeSpaces();
    }
    // Spaces are skipped after each rule, so rules set apart by spaces still form one run. The
    // first other token stays unread for the next cell.
    for (;;) {
        const QStringView next = parser.fetch().text;
        if (next != u"\\hline" && next != u"\\hdashline")
            return lines;
        lines.push_back(next == u"\\hdashline");
        parser.consume();
        parser.consumeSpaces();
    }
}

// What an environment asks of parseArray. The defaults suit the plain matrices: text style,
// \arraystretch respected, no column limit and no row numbers.
struct ArraySettings {
    StyleSize cellStyle = StyleSize::Text;
    // 0: \arraystretch, or 1.
    double arrayStretch = 0;
    bool addJot = false;
    // Whether an array holding just one empty cell keeps its row. If false,
    // \begin{matrix}\end{matrix} ends with no rows at all.
    bool emptySingleRow = false;
    // equation: one row, whose cells end only at \end.
    bool singleRow = false;
    // 0 means no limit. A limit is enforced only along with singleRow or a colSeparation, so the
    // one arrayEnvironment sets does not reject longer rows.
    size_t maxNumCols = 0;
    QString colSeparation;
    // Numbered rows: none (not a top-level environment), false (only \tag numbers), true (every row
    // unless \nonumber).
    std::optional<bool> autoTag;
};

// Joins the macro's tokens as they are stored, without expanding them. An undefined macro and one
// with an empty body both give an empty string.
QString macroText(TexParser& parser, QStringView name) {
    const MacroDefinition* definition = parser.macros().get(name);
    if (!definition)
        return {};
    QString text;
    for (const Token& token : definition->tokens)
        text += token.text;
    return text;
}

// Reads the rows up to \end, which stays unread for beginEnvironment. Each cell is stored as a
// Styling node holding one OrdGroup, a shape that aligned relies on. Callers fill in the columns
// afterwards, once the row lengths are known.
NodePtr parseArray(TexParser& parser, const ArraySettings& settings) {
    auto array = makeNode(NodeKind::Array, parser.mode());
    array->arrayStretch = settings.arrayStretch;
    if (array->arrayStretch == 0) {
        array->arrayStretch = 1;
        if (parser.macros().get(u"\\arraystretch")) {
            const QString stretch = macroText(parser, u"\\arraystretch");
            bool ok = false;
            // parseFloat reads the number the text starts with.
            static const QRegularExpression number(
                QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
            const QRegularExpressionMatch match = number.match(stretch);
            // A text such as "1.5x" gives 1.5, while "x", "0" and "-1" all end in the error below,
            // because the stretch has to be positive.
            const double value = match.hasMatch() ? match.captured(0).toDouble(&ok) : 0;
            if (!ok || !(value > 0))
                throw parseError(QStringLiteral("Invalid \\arraystretch: %1").arg(stretch));
            array->arrayStretch = value;
        }
    }
    array->addJot = settings.addJot;
    array->colSeparation = settings.colSeparation;
    const bool tagged = settings.autoTag.has_value();
    const bool autoTag = settings.autoTag.value_or(false);
    // amsmath's \@eqnswtrue for each row: \nonumber sets it to 0, \tag defines \df@tag.
    const auto beginRow = [&] {
        // The flag is set inside a cell's macro group but read in endRow after that group has
        // closed, so the definition must outlast the group.
        if (autoTag) {
            MacroDefinition one;
            one.tokens.push_back(Token{QStringView(u"1"), 0, 0});
            parser.macros().set(QStringLiteral("\\@eqnsw"), std::move(one), true);
        }
    };
    const auto endRow = [&] {
        if (!tagged)
            return;
        // An explicit tag numbers the row even when autoTag is false. It is cleared at once, or
        // the next row would count as tagged too.
        if (parser.macros().get(u"\\df@tag")) {
            array->rowTags.push_back(true);
            parser.macros().set(QStringLiteral("\\df@tag"), std::nullopt, true);
        } else {
            array->rowTags.push_back(autoTag && macroText(parser, u"\\@eqnsw") == u"1");
        }
    };
    array->rows.emplace_back();
    // The array is a group (in which \cr is \\\relax), and each cell one inside it.
    parser.macros().beginGroup();
    ++parser.arrayDepth;
    // This group belongs to the first cell. The loop closes and reopens it after each cell, so
    // exactly one cell group is open whenever a cell starts and when the loop ends.
    parser.macros().beginGroup();
    beginRow();
    array->hLinesBeforeRow.push_back(hLines(parser));
    // Put back after each cell, so a \color in one cell colours neither the next cell nor what
    // follows the array.
    const QString outerColor = parser.currentColor;
    for (;;) {
        auto cell = makeNode(NodeKind::OrdGroup, parser.mode());
        cell->body = parser.parseExpression(false, settings.singleRow ? u"\\end" : u"\\\\");
        parser.macros().endGroup();
        parser.macros().beginGroup();
        parser.currentColor = outerColor;
        auto styling = makeNode(NodeKind::Styling, parser.mode());
        styling->size = settings.cellStyle;
        const bool emptyCell = cell->body.empty();
        styling->body.push_back(std::move(cell));
        // Valid only until rows changes, so it is taken afresh for each cell and not used after
        // the pop_back or emplace_back below.
        NodeList& row = array->rows.back();
        row.push_back(std::move(styling));
        const Token next = parser.fetch();
        if (next.text == u"&") {
            // The cell just read is already counted. In split, with a limit of 2, the & after the
            // second cell fails, before a third cell is read.
            if (settings.maxNumCols && row.size() == settings.maxNumCols &&
                (settings.singleRow || !settings.colSeparation.isEmpty()))
                parser.fail(QStringLiteral("Too many tab characters: &"), next);
            parser.consume();
        } else if (next.text == u"\\end") {
            endRow();
            if (row.size() == 1 && emptyCell && (array->rows.size() > 1 || !settings.emptySingleRow)) {
                array->rows.pop_back();
                if (tagged)
                    array->rowTags.pop_back();
            }
            if (array->hLinesBeforeRow.size() < array->rows.size() + 1)
                array->hLinesBeforeRow.emplace_back();
            break;
        } else if (next.text == u"\\\\") {
            parser.consume();
            // A row gap ([1ex]) right after it is read as a size; MathML does not show it.
            if (parser.peekUnexpanded() != u" ") {
                Node gap(NodeKind::Kern);
                parser.parseOptionalSize(gap);
            }
            endRow();
            array->hLinesBeforeRow.push_back(hLines(parser));
            array->rows.emplace_back();
            beginRow();
        } else {
            parser.fail(QStringLiteral("Expected & or \\\\ or \\cr or \\end"), next);
        }
    }
    // Closes the cell group that the loop reopened last; the second endGroup closes the array's
    // own.
    parser.macros().endGroup();
    --parser.arrayDepth;
    parser.macros().endGroup();
    return array;
}

NodePtr fenced(NodePtr body, const char16_t* left, const char16_t* right, Mode mode) {
    auto node = makeNode(NodeKind::LeftRight, mode);
    node->leftDelim = QString::fromUtf16(left);
    node->rightDelim = QString::fromUtf16(right);
    node->body.push_back(std::move(body));
    return node;
}

// Rows may differ in length; an array without rows gives 0.
size_t widestRow(const Node& array) {
    size_t columns = 0;
    for (const NodeList& row : array.rows)
        columns = std::max(columns, row.size());
    return columns;
}

// Holds for dcases, drcases and darray. Any other environment passed here must not start with d
// unless its cells are in display style.
StyleSize cellStyleOf(const QString& name) {
    return name.startsWith(u'd') ? StyleSize::Display : StyleSize::Text;
}

// The matrices, and mathtools' starred ones with an optional [l], [c] or [r] for their columns.
NodePtr matrix(TexParser& parser, const QString& name) {
    char16_t align = u'c';
    if (name.endsWith(u'*')) {
        parser.consumeSpaces();
        if (parser.fetch().text == u"[") {
            parser.consume();
            parser.consumeSpaces();
            const Token column = parser.fetch();
            // Just one letter is accepted, so [l] works while [lr] fails at the token that is not
            // the closing bracket.
            if (column.text.size() != 1 || !QStringView(u"lcr").contains(column.text[0]))
                parser.fail(QStringLiteral("Expected l or c or r"), column);
            align = column.text[0].unicode();
            parser.consume();
            parser.consumeSpaces();
            parser.expect(u"]");
        }
    }
    ArraySettings settings;
    settings.cellStyle = cellStyleOf(name);
    NodePtr array = parseArray(parser, settings);
    // There is no preamble to count columns from, so every column up to the widest row gets the
    // same alignment.
    array->columns.assign(widestRow(*array), ArrayColumn{false, align});
    const QString base = name.endsWith(u'*') ? name.chopped(1) : name;
    if (base == u"matrix")
        return array;
    if (base == u"pmatrix")
        return fenced(std::move(array), u"(", u")", parser.mode());
    if (base == u"bmatrix")
        return fenced(std::move(array), u"[", u"]", parser.mode());
    if (base == u"Bmatrix")
        return fenced(std::move(array), u"\\{", u"\\}", parser.mode());
    if (base == u"vmatrix")
        return fenced(std::move(array), u"|", u"|", parser.mode());
    // Only Vmatrix is left, because beginEnvironment admits no base names but the six in its list.
    return fenced(std::move(array), u"\\Vert", u"\\Vert", parser.mode());
}

NodePtr smallMatrix(TexParser& parser) {
    ArraySettings settings;
    // A stretch other than 0 keeps parseArray from looking at \arraystretch.
    settings.arrayStretch = 0.5;
    settings.cellStyle = StyleSize::Script;
    NodePtr array = parseArray(parser, settings);
    array->colSeparation = QStringLiteral("small");
    return array;
}

NodePtr cases(TexParser& parser, const QString& name) {
    ArraySettings settings;
    settings.arrayStretch = 1.2;
    settings.cellStyle = cellStyleOf(name);
    NodePtr array = parseArray(parser, settings);
    array->columns = {ArrayColumn{false, u'l'}, ArrayColumn{false, u'l'}};
    // Only rcases and drcases contain an r. They get the brace on the right and the empty
    // delimiter "." on the left.
    const bool right = name.contains(u'r');
    return fenced(std::move(array), right ? u"." : u"\\{", right ? u"\\}" : u".", parser.mode());
}

// A preamble's letters: a symbol, or the symbols of a group.
std::vector<const Node*> preambleSymbols(const Node& argument) {
    // The pointers are borrowed from the argument, which has to outlive the list.
    std::vector<const Node*> symbols;
    const auto isSymbol = [](const Node& node) {
        return node.kind == NodeKind::MathOrd || node.kind == NodeKind::TextOrd ||
               node.kind == NodeKind::Atom || node.kind == NodeKind::Spacing;
    };
    if (argument.kind != NodeKind::OrdGroup) {
        if (!isSymbol(argument))
            throw Decline{};
        symbols.push_back(&argument);
        return symbols;
    }
    for (const NodePtr& node : argument.body) {
        if (!isSymbol(*node))
            throw Decline{};
        symbols.push_back(node.get());
    }
    return symbols;
}

[[noreturn]] void unknownColumn(TexParser& parser, const Node& node) {
    // Without a source position the error could not point at the letter, so the input is declined
    // instead.
    if (node.start < 0)
        throw Decline{};
    parser.fail(QStringLiteral("Unknown column alignment: %1").arg(node.text),
                Token{node.text, node.start, node.end});
}

std::optional<bool> autoTagOf(const QString& name) {
    // aligned, alignedat and gathered contain "ed" and get no numbering; align gives true and
    // align* gives false.
    if (name.contains(QLatin1String("ed")))
        return std::nullopt;
    return !name.contains(u'*');
}

// align, align*, aligned, split, alignat, alignat* and alignedat: pairs of right- and left-aligned
// columns; alignat's argument gives the number of pairs.
NodePtr aligned(TexParser& parser, const QString& name) {
    // Matches alignat, alignat* and alignedat, the names with a leading pair count.
    const bool at = name.contains(QLatin1String("at"));
    size_t numMaths = 0;
    if (at) {
        const NodePtr argument = parser.parseArgument();
        QString digits;
        for (const NodePtr& node : argument->body) {
            if (node->kind != NodeKind::TextOrd)
                throw Decline{};
            digits += node->text;
        }
        bool ok = false;
        const int value = digits.toInt(&ok);
        if (!ok || value < 0)
            throw Decline{};
        numMaths = static_cast<size_t>(value);
    }
    const bool split = name == u"split";
    ArraySettings settings;
    settings.cellStyle = StyleSize::Display;
    settings.addJot = true;
    settings.emptySingleRow = true;
    settings.colSeparation = at ? QStringLiteral("alignat") : QStringLiteral("align");
    if (split)
        settings.maxNumCols = 2;
    else
        settings.autoTag = autoTagOf(name);
    NodePtr array = parseArray(parser, settings);
    size_t numCols = numMaths * 2;
    // Also true for a count of 0, which is then handled like align: no limit, and as many columns
    // as the widest row.
    const bool isAligned = numCols == 0;
    for (NodeList& row : array->rows) {
        // Each right-hand cell starts with an empty group, as in amsmath.
        for (size_t i = 1; i < row.size(); i += 2) {
            // row[i] is the Styling node from parseArray, and its first child is the cell's group.
            NodeList& body = row[i]->body.front()->body;
            body.insert(body.begin(), makeNode(NodeKind::OrdGroup, parser.mode()));
        }
        if (!isAligned) {
            // JavaScript's division: an odd count is a fraction.
            const double curMaths = static_cast<double>(row.size()) / 2;
            // With a count of 1, three cells make 1.5 pairs and fail, while two cells make exactly
            // 1 and pass.
            if (static_cast<double>(numMaths) < curMaths)
                throw parseError(QStringLiteral("Too many math in a row: expected %1, but got %2")
                                     .arg(numMaths)
                                     .arg(curMaths));
        } else {
            numCols = std::max(numCols, row.size());
        }
    }
    // Columns alternate r, l, r, l. A count of 2 gives four of them even when the rows are
    // shorter.
    for (size_t i = 0; i < numCols; ++i)
        array->columns.push_back(ArrayColumn{false, i % 2 == 1 ? u'l' : u'r'});
    array->colSeparation = isAligned ? QStringLiteral("align") : QStringLiteral("alignat");
    return array;
}

// gathered, and gather and gather*, whose rows are numbered unless starred.
NodePtr gathered(TexParser& parser, const QString& name) {
    ArraySettings settings;
    settings.cellStyle = StyleSize::Display;
    settings.addJot = true;
    settings.emptySingleRow = true;
    settings.colSeparation = QStringLiteral("gather");
    settings.autoTag = autoTagOf(name);
    NodePtr array = parseArray(parser, settings);
    array->columns = {ArrayColumn{false, u'c'}};
    return array;
}

// equation and equation*: one cell, numbered unless starred.
NodePtr equation(TexParser& parser, const QString& name) {
    ArraySettings settings;
    settings.cellStyle = StyleSize::Display;
    settings.emptySingleRow = true;
    settings.singleRow = true;
    // Together with singleRow this turns the first & into an error.
    settings.maxNumCols = 1;
    settings.autoTag = autoTagOf(name);
    return parseArray(parser, settings);
}

NodePtr arrayEnvironment(TexParser& parser, const QString& name) {
    const NodePtr preamble = parser.parseArgument();
    std::vector<ArrayColumn> columns;
    for (const Node* node : preambleSymbols(*preamble)) {
        // A symbol of more than one character becomes 0, which matches no column letter and so
        // reaches unknownColumn.
        const char16_t c = node->text.size() == 1 ? node->text[0].unicode() : 0;
        if (c == u'l' || c == u'c' || c == u'r')
            columns.push_back({false, c});
        else if (c == u'|' || c == u':')
            columns.push_back({true, c});
        else
            unknownColumn(parser, *node);
    }
    ArraySettings settings;
    settings.cellStyle = cellStyleOf(name);
    settings.maxNumCols = columns.size();
    NodePtr array = parseArray(parser, settings);
    // KaTeX counts the rules among the columns a row may fill; more cells only warn.
    array->columns = std::move(columns);
    return array;
}

// subarray: one column, l or c, in script style.
NodePtr subarray(TexParser& parser) {
    const NodePtr preamble = parser.parseArgument();
    std::vector<ArrayColumn> columns;
    for (const Node* node : preambleSymbols(*preamble)) {
        const char16_t c = node->text.size() == 1 ? node->text[0].unicode() : 0;
        if (c != u'l' && c != u'c')
            unknownColumn(parser, *node);
        columns.push_back({false, c});
    }
    if (columns.size() > 1)
        throw parseError(QStringLiteral("{subarray} can contain only one column"));
    ArraySettings settings;
    settings.arrayStretch = 0.5;
    settings.cellStyle = StyleSize::Script;
    NodePtr array = parseArray(parser, settings);
    // rows can be empty here, since parseArray drops a lone empty row, so it is checked before
    // front().
    if (!array->rows.empty() && array->rows.front().size() > 1)
        throw parseError(QStringLiteral("{subarray} can contain only one column"));
    array->columns = std::move(columns);
    return array;
}

} // namespace

NodePtr beginEnvironment(TexParser& parser, const Token&, QStringView) {
    Token nameRange;
    const QString name = environmentName(parser, &nameRange);
    NodePtr result;
    static constexpr QStringView matrices[] = {u"matrix",  u"pmatrix", u"bmatrix",
                                               u"Bmatrix", u"vmatrix", u"Vmatrix"};
    // The star is removed only for this lookup; matrix gets the full name because the star allows
    // its optional alignment.
    const QStringView base = name.endsWith(u'*') ? QStringView(name).chopped(1) : QStringView(name);
    if (std::find(std::begin(matrices), std::end(matrices), base) != std::end(matrices))
        result = matrix(parser, name);
    else if (name == u"smallmatrix")
        result = smallMatrix(parser);
    else if (name == u"subarray")
        result = subarray(parser);
    else if (name == u"cases" || name == u"dcases" || name == u"rcases" || name == u"drcases")
        result = cases(parser, name);
    else if (name == u"aligned" || name == u"split" || name == u"align" || name == u"align*" ||
             name == u"alignat" || name == u"alignat*" || name == u"alignedat")
        result = aligned(parser, name);
    else if (name == u"gathered" || name == u"gather" || name == u"gather*")
        result = gathered(parser, name);
    else if (name == u"equation" || name == u"equation*")
        result = equation(parser, name);
    else if (name == u"array" || name == u"darray")
        result = arrayEnvironment(parser, name);
    else if (name == u"CD")
        result = commutativeDiagram(parser);
    else
        parser.fail(QStringLiteral("No such environment: %1").arg(name), nameRange);
    // \end is checked but not consumed, so its token can be kept for marking a mismatch.
    parser.expect(u"\\end", false);
    const Token end = parser.fetch();
    parser.consume();
    const QString endName = environmentName(parser);
    if (endName != name)
        parser.fail(QStringLiteral("Mismatch: \\begin{%1} matched by \\end{%2}").arg(name, endName), end);
    return result;
}

} // namespace noravi::math::tex
