// \begin…\end: the matrix family, cases, aligned, gathered and array, read as KaTeX's parseArray does.
#include "math/tex/TexParser.h"

namespace noravi::math::tex {
namespace {

QString environmentName(TexParser& parser) {
    const NodePtr name = parser.parseArgument(true);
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
    std::vector<bool> lines;
    parser.consumeSpaces();
    if (parser.fetch().text == u"\\relax") {
        parser.consume();
        parser.consumeSpaces();
    }
    for (;;) {
        const QStringView next = parser.fetch().text;
        if (next != u"\\hline" && next != u"\\hdashline")
            return lines;
        lines.push_back(next == u"\\hdashline");
        parser.consume();
        parser.consumeSpaces();
    }
}

struct ArraySettings {
    StyleSize cellStyle = StyleSize::Text;
    double arrayStretch = 1;
    bool addJot = false;
    bool emptySingleRow = false;
};

NodePtr parseArray(TexParser& parser, const ArraySettings& settings) {
    auto array = makeNode(NodeKind::Array, parser.mode());
    array->arrayStretch = settings.arrayStretch;
    array->addJot = settings.addJot;
    array->rows.emplace_back();
    array->hLinesBeforeRow.push_back(hLines(parser));
    const QString outerColor = parser.currentColor;
    // KaTeX defines \cr as \\\relax inside an array.
    ++parser.arrayDepth;
    // The array is a group, and each cell one inside it.
    parser.macros().beginGroup();
    parser.macros().beginGroup();
    for (;;) {
        auto cell = makeNode(NodeKind::OrdGroup, parser.mode());
        cell->body = parser.parseExpression(false, u"\\\\");
        parser.macros().endGroup();
        parser.macros().beginGroup();
        parser.currentColor = outerColor;
        auto styling = makeNode(NodeKind::Styling, parser.mode());
        styling->size = settings.cellStyle;
        const bool emptyCell = cell->body.empty();
        styling->body.push_back(std::move(cell));
        NodeList& row = array->rows.back();
        row.push_back(std::move(styling));
        const Token next = parser.fetch();
        if (next.text == u"&") {
            parser.consume();
        } else if (next.text == u"\\end") {
            if (row.size() == 1 && emptyCell && (array->rows.size() > 1 || !settings.emptySingleRow))
                array->rows.pop_back();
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
            array->hLinesBeforeRow.push_back(hLines(parser));
            array->rows.emplace_back();
        } else {
            parser.fail(QStringLiteral("Expected & or \\\\ or \\cr or \\end"), next);
        }
    }
    parser.macros().endGroup();
    parser.macros().endGroup();
    --parser.arrayDepth;
    return array;
}

NodePtr fenced(NodePtr body, const char16_t* left, const char16_t* right, Mode mode) {
    auto node = makeNode(NodeKind::LeftRight, mode);
    node->leftDelim = QString::fromUtf16(left);
    node->rightDelim = QString::fromUtf16(right);
    node->body.push_back(std::move(body));
    return node;
}

size_t widestRow(const Node& array) {
    size_t columns = 0;
    for (const NodeList& row : array.rows)
        columns = std::max(columns, row.size());
    return columns;
}

NodePtr matrix(TexParser& parser, const QString& name) {
    NodePtr array = parseArray(parser, {});
    array->columns.assign(widestRow(*array), ArrayColumn{false, u'c'});
    if (name == u"matrix")
        return array;
    if (name == u"pmatrix")
        return fenced(std::move(array), u"(", u")", parser.mode());
    if (name == u"bmatrix")
        return fenced(std::move(array), u"[", u"]", parser.mode());
    if (name == u"Bmatrix")
        return fenced(std::move(array), u"\\{", u"\\}", parser.mode());
    if (name == u"vmatrix")
        return fenced(std::move(array), u"|", u"|", parser.mode());
    return fenced(std::move(array), u"\\Vert", u"\\Vert", parser.mode());
}

NodePtr cases(TexParser& parser, const QString& name) {
    ArraySettings settings;
    settings.arrayStretch = 1.2;
    settings.cellStyle = name.startsWith(u'd') ? StyleSize::Display : StyleSize::Text;
    NodePtr array = parseArray(parser, settings);
    array->columns = {ArrayColumn{false, u'l'}, ArrayColumn{false, u'l'}};
    const bool right = name.contains(u'r');
    return fenced(std::move(array), right ? u"." : u"\\{", right ? u"\\}" : u".", parser.mode());
}

// aligned, split, and align and align*, whose rows are numbered unless starred.
NodePtr aligned(TexParser& parser, const QString& name) {
    ArraySettings settings;
    settings.cellStyle = StyleSize::Display;
    settings.addJot = true;
    settings.emptySingleRow = true;
    NodePtr array = parseArray(parser, settings);
    for (NodeList& row : array->rows) {
        // Each right-hand cell starts with an empty group, as in amsmath.
        for (size_t i = 1; i < row.size(); i += 2) {
            NodeList& body = row[i]->body.front()->body;
            body.insert(body.begin(), makeNode(NodeKind::OrdGroup, parser.mode()));
        }
    }
    const size_t columns = widestRow(*array);
    // KaTeX's "Too many tab characters" for split is its own to word.
    if (name == u"split" && columns > 2)
        throw Decline{};
    for (size_t i = 0; i < columns; ++i)
        array->columns.push_back(ArrayColumn{false, i % 2 == 1 ? u'l' : u'r'});
    array->colSeparation = QStringLiteral("align");
    array->numberedRows = name == u"align";
    return array;
}

// gathered, and gather and gather*, whose rows are numbered unless starred.
NodePtr gathered(TexParser& parser, const QString& name) {
    ArraySettings settings;
    settings.cellStyle = StyleSize::Display;
    settings.addJot = true;
    settings.emptySingleRow = true;
    NodePtr array = parseArray(parser, settings);
    array->columns = {ArrayColumn{false, u'c'}};
    array->colSeparation = QStringLiteral("gather");
    array->numberedRows = name == u"gather";
    return array;
}

NodePtr arrayEnvironment(TexParser& parser, const QString& name) {
    const NodePtr preamble = parser.parseArgument();
    std::vector<ArrayColumn> columns;
    for (const NodePtr& node : preamble->body) {
        const bool symbol = node->kind == NodeKind::MathOrd || node->kind == NodeKind::TextOrd ||
                            node->kind == NodeKind::Atom;
        if (!symbol || node->text.size() != 1)
            throw Decline{};
        const char16_t c = node->text[0].unicode();
        if (c == u'l' || c == u'c' || c == u'r')
            columns.push_back({false, c});
        else if (c == u'|' || c == u':')
            columns.push_back({true, c});
        else
            throw Decline{};
    }
    ArraySettings settings;
    settings.cellStyle = name == u"darray" ? StyleSize::Display : StyleSize::Text;
    NodePtr array = parseArray(parser, settings);
    // KaTeX counts the rules among the columns a row may fill; more cells only warn.
    array->columns = std::move(columns);
    return array;
}

} // namespace

NodePtr beginEnvironment(TexParser& parser, const Token&, QStringView) {
    const QString name = environmentName(parser);
    NodePtr result;
    if (name == u"matrix" || name == u"pmatrix" || name == u"bmatrix" || name == u"Bmatrix" ||
        name == u"vmatrix" || name == u"Vmatrix")
        result = matrix(parser, name);
    else if (name == u"cases" || name == u"dcases" || name == u"rcases" || name == u"drcases")
        result = cases(parser, name);
    else if (name == u"aligned" || name == u"split" || name == u"align" || name == u"align*")
        result = aligned(parser, name);
    else if (name == u"gathered" || name == u"gather" || name == u"gather*")
        result = gathered(parser, name);
    else if (name == u"array" || name == u"darray")
        result = arrayEnvironment(parser, name);
    else
        throw Decline{QStringLiteral("No such environment: %1").arg(name)};
    parser.expect(u"\\end", false);
    const Token end = parser.fetch();
    parser.consume();
    const QString endName = environmentName(parser);
    if (endName != name)
        parser.fail(QStringLiteral("Mismatch: \\begin{%1} matched by \\end{%2}").arg(name, endName), end);
    return result;
}

} // namespace noravi::math::tex
