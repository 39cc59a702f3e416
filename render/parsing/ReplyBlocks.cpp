#include "render/parsing/ReplyBlocks.h"

#include <algorithm>
#include <optional>

namespace noravi {

namespace {

bool isBlank(QStringView s) {
    for (QChar c : s) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

QStringView withoutTrailingWhitespace(QStringView s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1].isSpace())
        --end;
    return s.first(end);
}

// The end of the whitespace after a list marker ("\s+"), or -1 when none follows it. Whitespace here is
// the same as the one trimmed from the line's end: the regular-expression engine's \s also takes U+180E,
// which would turn "-" followed by that character into an empty bullet. Plain code also copes with a lone
// surrogate, which a reveal step leaves when it ends inside a pair and which makes regular expressions
// match nothing.
qsizetype markerSpaceEnd(QStringView r, qsizetype markerEnd) {
    qsizetype end = markerEnd;
    while (end < r.size() && r[end].isSpace())
        ++end;
    return end > markerEnd ? end : -1;
}

// A bullet ("^[-*]\s+") or numbered ("^([0-9]+)\.\s+", ASCII digits) item at the start of r.
bool classifyItem(QStringView r, ReplyBlock& block) {
    if (r.isEmpty())
        return false;
    if (r.front() == u'-' || r.front() == u'*') {
        if (const qsizetype end = markerSpaceEnd(r, 1); end > 0) {
            block.kind = ReplyBlock::Kind::BulletItem;
            block.text = r.sliced(end).toString();
            return true;
        }
    }
    qsizetype digits = 0;
    while (digits < r.size() && r[digits] >= u'0' && r[digits] <= u'9')
        ++digits;
    if (digits > 0 && digits < r.size() && r[digits] == u'.') {
        if (const qsizetype end = markerSpaceEnd(r, digits + 1); end > 0) {
            block.kind = ReplyBlock::Kind::NumberedItem;
            block.label = r.first(digits + 1).toString();
            block.text = r.sliced(end).toString();
            return true;
        }
    }
    return false;
}

// Three or more of one of "-", "*", "_" and nothing else. Spaced forms ("- - -") stay bullet items.
bool isRule(QStringView r) {
    if (r.size() < 3 || (r.front() != u'-' && r.front() != u'*' && r.front() != u'_'))
        return false;
    for (QChar c : r) {
        if (c != r.front())
            return false;
    }
    return true;
}

// The line classified on its own, from its first character (r has no trailing whitespace).
ReplyBlock classifyLine(QStringView r) {
    ReplyBlock block;
    if (r.isEmpty()) {
        block.kind = ReplyBlock::Kind::Spacer;
        return block;
    }
    static constexpr struct {
        QStringView marker;
        int level;
    } headings[] = {{u"### ", 3}, {u"## ", 2}, {u"# ", 1}};
    for (const auto& h : headings) {
        const QStringView marker = h.marker;
        if (r.startsWith(marker)) {
            block.kind = ReplyBlock::Kind::Heading;
            block.headingLevel = h.level;
            block.text = r.sliced(marker.size()).toString();
            return block;
        }
    }
    if (isRule(r)) {
        block.kind = ReplyBlock::Kind::Rule;
        return block;
    }
    if (classifyItem(r, block))
        return block;
    block.kind = ReplyBlock::Kind::Paragraph;
    block.text = r.toString();
    return block;
}

// A fence line: up to three spaces, then three or more backticks or tildes; a backtick fence's info
// string holds no backtick.
struct Fence {
    QChar mark;
    qsizetype length = 0;
    qsizetype indent = 0;
    QString language;
};

std::optional<Fence> openingFence(QStringView line) {
    const QStringView r = withoutTrailingWhitespace(line);
    qsizetype i = 0;
    while (i < r.size() && i < 3 && r[i] == u' ')
        ++i;
    if (i >= r.size() || (r[i] != u'`' && r[i] != u'~'))
        return std::nullopt;
    Fence fence;
    fence.mark = r[i];
    fence.indent = i;
    while (i < r.size() && r[i] == fence.mark)
        ++i;
    fence.length = i - fence.indent;
    if (fence.length < 3)
        return std::nullopt;
    const QStringView info = r.sliced(i).trimmed();
    if (fence.mark == u'`' && info.contains(u'`'))
        return std::nullopt;
    qsizetype word = 0;
    while (word < info.size() && !info[word].isSpace())
        ++word;
    fence.language = info.first(word).toString();
    return fence;
}

bool closesFence(QStringView line, const Fence& fence) {
    const QStringView r = withoutTrailingWhitespace(line);
    qsizetype i = 0;
    while (i < r.size() && i < 3 && r[i] == u' ')
        ++i;
    const qsizetype start = i;
    while (i < r.size() && r[i] == fence.mark)
        ++i;
    return i == r.size() && i - start >= fence.length;
}

// What a revealed reply may end with while the closing fence is on its way: an empty line or the first
// marks of the fence, which are not shown as code.
bool mayBecomeClosingFence(QStringView line, const Fence& fence) {
    const QStringView r = withoutTrailingWhitespace(line);
    qsizetype i = 0;
    while (i < r.size() && r[i] == u' ')
        ++i;
    const qsizetype start = i;
    while (i < r.size() && r[i] == fence.mark)
        ++i;
    return i == r.size() && start <= 3 && i - start < fence.length;
}

// Splits a row into cells. `sawPipe` tells whether the row has any cell-separating pipe.
QStringList splitCells(QStringView row, bool& sawPipe) {
    QStringView r = row.trimmed();
    sawPipe = false;
    QStringList cells;
    QString cell;
    bool inCode = false;
    bool inMath = false;
    const auto hasLater = [&](qsizetype from, QChar c) { return r.indexOf(c, from + 1) >= 0; };
    qsizetype i = 0;
    if (r.startsWith(u'|')) {
        sawPipe = true;
        i = 1;
    }
    bool trailingPipe = false;
    for (; i < r.size(); ++i) {
        const QChar c = r[i];
        if (c == u'\\' && i + 1 < r.size() && r[i + 1] == u'|') {
            cell += u'|';
            ++i;
            continue;
        }
        if (c == u'`' && !inMath && (inCode || hasLater(i, c)))
            inCode = !inCode;
        else if (c == u'$' && !inCode && (inMath || hasLater(i, c)))
            inMath = !inMath;
        if (c == u'|' && !inCode && !inMath) {
            sawPipe = true;
            cells.append(cell.trimmed());
            cell.clear();
            trailingPipe = i == r.size() - 1;
            continue;
        }
        cell += c;
    }
    if (!trailingPipe || !cell.isEmpty())
        cells.append(cell.trimmed());
    return cells;
}

bool delimiterCell(QStringView cell, ReplyBlock::Align& align) {
    QStringView c = cell;
    const bool left = c.startsWith(u':');
    const bool right = c.endsWith(u':') && c.size() > 1;
    if (left)
        c = c.sliced(1);
    if (right)
        c.chop(1);
    if (c.isEmpty())
        return false;
    for (QChar ch : c) {
        if (ch != u'-')
            return false;
    }
    align = left && right ? ReplyBlock::Align::Center
            : left        ? ReplyBlock::Align::Left
            : right       ? ReplyBlock::Align::Right
                          : ReplyBlock::Align::None;
    return true;
}

// The alignments of a delimiter row, or nothing when the line is none.
std::optional<QList<ReplyBlock::Align>> delimiterRow(QStringView line) {
    bool sawPipe = false;
    const QStringList cells = splitCells(line, sawPipe);
    if (!sawPipe)
        return std::nullopt;
    QList<ReplyBlock::Align> aligns;
    for (const QString& cell : cells) {
        ReplyBlock::Align a;
        if (!delimiterCell(cell, a))
            return std::nullopt;
        aligns.append(a);
    }
    return aligns;
}

// The start of a delimiter row still being revealed ("|--", "| :-"): only its characters, a pipe among them.
bool mayBecomeDelimiterRow(QStringView line) {
    const QStringView r = line.trimmed();
    if (!r.contains(u'|'))
        return false;
    for (QChar c : r) {
        if (c != u'|' && c != u'-' && c != u':' && c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

// The width of a line's leading whitespace, a tab reaching the next multiple of four.
qsizetype indentWidth(QStringView line, qsizetype& end) {
    qsizetype width = 0;
    end = 0;
    while (end < line.size() && (line[end] == u' ' || line[end] == u'\t')) {
        width = line[end] == u'\t' ? (width / 4 + 1) * 4 : width + 1;
        ++end;
    }
    return width;
}

bool startsWithPipe(QStringView line) {
    return line.trimmed().startsWith(u'|');
}

bool hasBlankLine(QStringView s) {
    const QList<QStringView> lines = s.split(u'\n');
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        if (isBlank(lines[i]))
            return true;
    }
    return false;
}

class Parser {
public:
    QList<ReplyBlock> blocks;

    explicit Parser(ReplyText state) : m_revealing(state == ReplyText::BeingRevealed) {}

    bool revealing() const { return m_revealing; }

    void prose(QStringView segment, bool endsText) {
        if (isBlank(segment))
            return;
        const QList<QStringView> lines = segment.split(u'\n');
        const qsizetype first = blocks.size();
        // At most one block a line: a long reply's list grows once, and a reply of many short stretches
        // of prose between formulas still grows by doubling.
        if (blocks.capacity() < first + lines.size())
            blocks.reserve(std::max(first + lines.size(), 2 * blocks.capacity()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (const qsizetype used = table(lines, i, endsText); used > 0) {
                i += used - 1;
                m_listIndents.clear();
                continue;
            }
            line(withoutTrailingWhitespace(lines[i]));
        }
        if (endsText && m_revealing)
            holdBackPipeLine(lines, first);
    }

    // A code block from the fence line at `from`; gives where the text after it starts.
    qsizetype code(QStringView text, qsizetype from, const Fence& fence) {
        m_listIndents.clear();
        ReplyBlock block;
        block.kind = ReplyBlock::Kind::CodeBlock;
        block.language = fence.language;
        qsizetype lineEnd = text.indexOf(u'\n', from);
        QStringList content;
        bool closed = false;
        qsizetype next = text.size();
        while (lineEnd >= 0) {
            const qsizetype start = lineEnd + 1;
            lineEnd = text.indexOf(u'\n', start);
            const QStringView l = text.sliced(start, (lineEnd < 0 ? text.size() : lineEnd) - start);
            if (closesFence(l, fence)) {
                closed = true;
                next = lineEnd < 0 ? text.size() : lineEnd + 1;
                break;
            }
            content.append(codeLine(l, fence.indent));
        }
        if (!closed && !content.isEmpty() && mayBecomeClosingFence(content.last(), fence))
            content.removeLast();
        block.text = content.join(u'\n');
        blocks.append(std::move(block));
        return next;
    }

private:
    // What the revealed text's last lines gave, taken off while a pipe line among them is not whole: the
    // row it adds to a table, or the paragraph it made. A whole pipe line with nothing of the next one typed
    // yet is held back too, as it may be a table's header. The rest reads as the finished text does.
    void holdBackPipeLine(const QList<QStringView>& lines, qsizetype first) {
        const qsizetype n = lines.size();
        if (blocks.size() <= first)
            return;
        ReplyBlock& last = blocks.last();
        if (startsWithPipe(lines[n - 1])) {
            if (last.kind != ReplyBlock::Kind::Table) {
                blocks.removeLast();
            } else if (last.rows.size() > 1) {
                // The delimiter row under a header, even begun, already makes the table; a body row waits.
                last.rows.removeLast();
                last.text.truncate(std::max(qsizetype(0), last.text.lastIndexOf(u'\n')));
            }
            return;
        }
        if (n >= 2 && isBlank(lines[n - 1]) && startsWithPipe(lines[n - 2]) && blocks.size() - first >= 2 &&
            last.kind == ReplyBlock::Kind::Spacer &&
            blocks[blocks.size() - 2].kind == ReplyBlock::Kind::Paragraph)
            blocks.remove(blocks.size() - 2, 2);
    }

    bool m_revealing = false;
    int m_quoteDepth = 0;
    // The indentation of the items open above the current line, one per depth.
    QList<qsizetype> m_listIndents;

    static QString codeLine(QStringView l, qsizetype indent) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        qsizetype skip = 0;
        while (skip < indent && skip < l.size() && l[skip] == u' ')
            ++skip;
        return l.sliced(skip).toString();
    }

    void line(QStringView r) {
        int depth = 0;
        while (r.startsWith(u'>')) {
            ++depth;
            r = r.sliced(1);
            if (r.startsWith(u' '))
                r = r.sliced(1);
        }
        // A list nests inside its quote; entering or leaving a quote ends it.
        if (depth != m_quoteDepth) {
            m_listIndents.clear();
            m_quoteDepth = depth;
        }
        const qsizetype first = blocks.size();
        item(r);
        blocks[first].quoteDepth = depth;
    }

    void item(QStringView r) {
        qsizetype markerStart = 0;
        const qsizetype indent = indentWidth(r, markerStart);
        ReplyBlock block;
        if (indent > 0 && !m_listIndents.isEmpty() && classifyItem(r.sliced(markerStart), block)) {
            while (m_listIndents.size() > 1 && m_listIndents.last() > indent)
                m_listIndents.removeLast();
            if (m_listIndents.last() < indent)
                m_listIndents.append(indent);
            else
                m_listIndents.last() = indent;
            block.listDepth = int(m_listIndents.size() - 1);
            blocks.append(std::move(block));
            return;
        }
        block = classifyLine(r);
        switch (block.kind) {
        case ReplyBlock::Kind::BulletItem:
        case ReplyBlock::Kind::NumberedItem:
            m_listIndents = {0};
            break;
        case ReplyBlock::Kind::Spacer:
            break;
        default:
            // An indented line under an item does not end its list.
            if (indent == 0)
                m_listIndents.clear();
            break;
        }
        blocks.append(std::move(block));
    }

    // A table starting at line i; gives how many lines it takes, 0 when none starts there.
    qsizetype table(const QList<QStringView>& lines, qsizetype i, bool endsText) {
        // A row needs a pipe; most lines of prose have none, and splitting them into cells is the costly
        // part of reading a long reply.
        if (i + 1 >= lines.size() || lines[i].startsWith(u'>') || !lines[i].contains(u'|'))
            return 0;
        bool sawPipe = false;
        const QStringList header = splitCells(lines[i], sawPipe);
        if (!sawPipe)
            return 0;
        ReplyBlock block;
        block.kind = ReplyBlock::Kind::Table;
        const auto aligns = delimiterRow(lines[i + 1]);
        const bool lastLine = endsText && i + 2 == lines.size();
        if (aligns && aligns->size() == header.size()) {
            block.alignments = *aligns;
        } else if (lastLine && mayBecomeDelimiterRow(lines[i + 1])) {
            block.alignments = QList<ReplyBlock::Align>(header.size(), ReplyBlock::Align::None);
        } else {
            return 0;
        }
        block.rows.append(header);
        QStringList source{withoutTrailingWhitespace(lines[i]).toString(),
                           withoutTrailingWhitespace(lines[i + 1]).toString()};
        qsizetype j = i + 2;
        for (; j < lines.size() && !isBlank(lines[j]) && !lines[j].startsWith(u'>'); ++j) {
            QStringList cells = splitCells(lines[j], sawPipe);
            if (!sawPipe)
                break;
            cells.resize(header.size());
            block.rows.append(cells);
            source.append(withoutTrailingWhitespace(lines[j]).toString());
        }
        block.text = source.join(u'\n');
        blocks.append(std::move(block));
        return j - i;
    }
};

// The first "$$" at or after `from`, or -1. Looks for single dollars, which the search finds much faster than
// a pair over a long reply.
qsizetype indexOfDollarPair(QStringView text, qsizetype from) {
    for (qsizetype at = text.indexOf(u'$', from); at >= 0; at = text.indexOf(u'$', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == u'$')
            return at;
    }
    return -1;
}

// The first line start in [from, to) that opens a code fence.
qsizetype nextFence(QStringView text, qsizetype from, qsizetype to, std::optional<Fence>& fence) {
    qsizetype start = from;
    if (start > 0 && text[start - 1] != u'\n') {
        start = text.indexOf(u'\n', start);
        if (start < 0)
            return -1;
        ++start;
    }
    while (start >= 0 && start < to) {
        const qsizetype end = text.indexOf(u'\n', start);
        fence = openingFence(text.sliced(start, (end < 0 ? text.size() : end) - start));
        if (fence)
            return start;
        start = end < 0 ? -1 : end + 1;
    }
    return -1;
}

} // namespace

QList<ReplyBlock> parseBlocks(const QString& text, ReplyText state) {
    Parser parser(state);
    const QStringView all(text);
    qsizetype pos = 0;
    // Prose until the next "$$" or fence line, whichever comes first; the pair of "$$" and the fences are
    // read from the start, so a "$$" inside code or a fence inside a formula is only text.
    while (pos <= all.size()) {
        const qsizetype dollars = indexOfDollarPair(all, pos);
        std::optional<Fence> fence;
        const qsizetype fenceAt = nextFence(all, pos, dollars < 0 ? all.size() : dollars, fence);
        if (fenceAt >= 0) {
            // The line feed before the fence ends the prose's last line, not one more line.
            parser.prose(all.sliced(pos, std::max(pos, fenceAt - 1) - pos), false);
            pos = parser.code(all, fenceAt, *fence);
            if (pos >= all.size())
                break;
            continue;
        }
        if (dollars < 0) {
            parser.prose(all.sliced(pos), true);
            break;
        }
        parser.prose(all.sliced(pos, dollars - pos), false);
        const qsizetype close = indexOfDollarPair(all, dollars + 2);
        const QStringView source = all.sliced(dollars + 2, (close < 0 ? all.size() : close) - dollars - 2);
        const bool heldBack = close < 0 && parser.revealing() && !hasBlankLine(source);
        if (!isBlank(source) && !heldBack) {
            ReplyBlock block;
            block.kind = ReplyBlock::Kind::DisplayFormula;
            block.text = source.trimmed().toString();
            parser.blocks.append(std::move(block));
        }
        if (close < 0)
            break;
        pos = close + 2;
    }
    return std::move(parser.blocks);
}

QStringList tableCells(QStringView row) {
    bool sawPipe = false;
    return splitCells(row, sawPipe);
}

double headingBaseSize(int level) {
    switch (level) {
    case 1:
        return 18.0;
    case 2:
        return 16.5;
    default:
        return 15.0;
    }
}

} // namespace noravi
