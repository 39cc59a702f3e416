#include "render/parsing/ReplyBlocks.h"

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

ReplyBlock classifyLine(QStringView line) {
    const QStringView r = withoutTrailingWhitespace(line);
    ReplyBlock block;
    if (r.isEmpty()) {
        block.kind = ReplyBlock::Kind::Spacer;
        return block;
    }
    static constexpr struct {
        const char16_t* marker;
        int level;
    } headings[] = {{u"### ", 3}, {u"## ", 2}, {u"# ", 1}};
    for (const auto& h : headings) {
        const QStringView marker(h.marker);
        if (r.startsWith(marker)) {
            block.kind = ReplyBlock::Kind::Heading;
            block.headingLevel = h.level;
            block.text = r.sliced(marker.size()).toString();
            return block;
        }
    }
    // "^[-*]\s+"
    if (r.front() == u'-' || r.front() == u'*') {
        if (const qsizetype end = markerSpaceEnd(r, 1); end > 0) {
            block.kind = ReplyBlock::Kind::BulletItem;
            block.text = r.sliced(end).toString();
            return block;
        }
    }
    // "^([0-9]+)\.\s+", ASCII digits only
    qsizetype digits = 0;
    while (digits < r.size() && r[digits] >= u'0' && r[digits] <= u'9')
        ++digits;
    if (digits > 0 && digits < r.size() && r[digits] == u'.') {
        if (const qsizetype end = markerSpaceEnd(r, digits + 1); end > 0) {
            block.kind = ReplyBlock::Kind::NumberedItem;
            block.label = r.first(digits + 1).toString();
            block.text = r.sliced(end).toString();
            return block;
        }
    }
    block.kind = ReplyBlock::Kind::Paragraph;
    block.text = r.toString();
    return block;
}

} // namespace

QList<ReplyBlock> parseBlocks(const QString& text) {
    QList<ReplyBlock> blocks;
    // A plain split, not a regular expression: it also cuts a text that holds a lone surrogate.
    const QStringList segments = text.split(QStringLiteral("$$"), Qt::KeepEmptyParts);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        if (isBlank(segment))
            continue;
        if (i % 2 == 1) {
            ReplyBlock block;
            block.kind = ReplyBlock::Kind::DisplayFormula;
            block.text = segment.trimmed();
            blocks.append(std::move(block));
            continue;
        }
        for (QStringView line : QStringView(segment).tokenize(u'\n'))
            blocks.append(classifyLine(line));
    }
    return blocks;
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
