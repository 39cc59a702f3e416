#include "render/parsing/ReplyBlocks.h"

#include <QRegularExpression>

namespace noravi {

namespace {

// "\s" has to cover every whitespace character, as the line's trailing whitespace does, while digits stay
// ASCII; hence Unicode properties on and an explicit [0-9].
const QRegularExpression& displayDelimiter() {
    static const QRegularExpression re(QStringLiteral("\\$\\$"));
    return re;
}

const QRegularExpression& bulletMarker() {
    static const QRegularExpression re(QStringLiteral("^[-*]\\s+"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& numberMarker() {
    static const QRegularExpression re(QStringLiteral("^([0-9]+)\\.\\s+"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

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
    if (const auto m = bulletMarker().match(r); m.hasMatch()) {
        block.kind = ReplyBlock::Kind::BulletItem;
        block.text = r.sliced(m.capturedEnd()).toString();
        return block;
    }
    if (const auto m = numberMarker().match(r); m.hasMatch()) {
        block.kind = ReplyBlock::Kind::NumberedItem;
        block.label = m.captured(1) + u'.';
        block.text = r.sliced(m.capturedEnd()).toString();
        return block;
    }
    block.kind = ReplyBlock::Kind::Paragraph;
    block.text = r.toString();
    return block;
}

} // namespace

QList<ReplyBlock> parseBlocks(const QString& text) {
    QList<ReplyBlock> blocks;
    const QStringList segments = text.split(displayDelimiter(), Qt::KeepEmptyParts);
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
