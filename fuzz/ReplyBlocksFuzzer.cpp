// Any text as a reply, and the same text one UTF-16 unit shorter (a reveal step may end inside a
// surrogate pair). Besides surviving every input, the blocks must follow the reply's structure: one block
// per prose line and per non-blank formula segment, in order, each classified by the rule that holds first,
// with its text taken from its line; and parsing twice gives the same blocks.

#include "fuzz/FuzzText.h"
#include "render/parsing/ReplyBlocks.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using noravi::ReplyBlock;

bool isBlank(QStringView s) {
    return s.trimmed().isEmpty();
}

QStringView withoutTrailingSpace(QStringView s) {
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The text after a marker: what follows the whitespace run at `from`, which must be at least one
// character long and leave something behind (the line has no trailing whitespace).
bool itemTextFollows(QStringView r, qsizetype from, const QString& text) {
    qsizetype at = from;
    while (at < r.size() && r[at].isSpace())
        ++at;
    return at > from && at < r.size() && r.sliced(at) == text;
}

qsizetype digitsAtStart(QStringView r) {
    qsizetype n = 0;
    while (n < r.size() && r[n] >= u'0' && r[n] <= u'9')
        ++n;
    return n;
}

bool bulletRuleHolds(QStringView r) {
    return r.size() > 1 && (r[0] == u'-' || r[0] == u'*') && r[1].isSpace();
}

bool numberRuleHolds(QStringView r) {
    const qsizetype n = digitsAtStart(r);
    return n > 0 && n + 1 < r.size() && r[n] == u'.' && r[n + 1].isSpace();
}

bool lineBlockHolds(QStringView line, const ReplyBlock& b) {
    const QStringView r = withoutTrailingSpace(line);
    if (b.kind != ReplyBlock::Kind::NumberedItem && !b.label.isEmpty())
        return false;
    if (b.kind != ReplyBlock::Kind::Heading && b.headingLevel != 0)
        return false;
    switch (b.kind) {
    case ReplyBlock::Kind::Spacer:
        return r.isEmpty() && b.text.isEmpty();
    case ReplyBlock::Kind::Heading: {
        if (b.headingLevel < 1 || b.headingLevel > 3)
            return false;
        const QString marker = QString(b.headingLevel, u'#') + u' ';
        return r == marker + b.text;
    }
    case ReplyBlock::Kind::BulletItem:
        return bulletRuleHolds(r) && itemTextFollows(r, 1, b.text);
    case ReplyBlock::Kind::NumberedItem: {
        const qsizetype n = digitsAtStart(r);
        return !bulletRuleHolds(r) && numberRuleHolds(r) && b.label == r.first(n + 1) &&
               itemTextFollows(r, n + 1, b.text);
    }
    case ReplyBlock::Kind::Paragraph:
        return !r.isEmpty() && b.text == r && !r.startsWith(u"# ") && !r.startsWith(u"## ") &&
               !r.startsWith(u"### ") && !bulletRuleHolds(r) && !numberRuleHolds(r);
    case ReplyBlock::Kind::DisplayFormula:
        return false;
    }
    return false;
}

void check(const QString& text) {
    const QList<ReplyBlock> blocks = noravi::parseBlocks(text);
    if (noravi::parseBlocks(text) != blocks)
        std::abort();

    qsizetype next = 0;
    qsizetype segmentIndex = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype delimiter = text.indexOf(u"$$", from);
        const QStringView segment =
            QStringView(text).sliced(from, (delimiter < 0 ? text.size() : delimiter) - from);
        if (!isBlank(segment)) {
            if (segmentIndex % 2 == 1) {
                if (next >= blocks.size() || blocks[next].kind != ReplyBlock::Kind::DisplayFormula ||
                    blocks[next].text != segment.trimmed() || blocks[next].text.isEmpty())
                    std::abort();
                ++next;
            } else {
                for (QStringView line : segment.tokenize(u'\n')) {
                    if (next >= blocks.size() || !lineBlockHolds(line, blocks[next]))
                        std::abort();
                    ++next;
                }
            }
        }
        if (delimiter < 0)
            break;
        from = delimiter + 2;
        ++segmentIndex;
    }
    if (next != blocks.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = noravi::fuzz::replyText(data, size);
    check(text);
    if (!text.isEmpty())
        check(text.chopped(1));
    return 0;
}
