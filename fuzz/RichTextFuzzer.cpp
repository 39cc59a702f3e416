// Any text, line by line, as the lines of a reply; each line also one UTF-16 unit shorter (a reveal step
// may end inside a surrogate pair). Besides surviving every input: the runs with their markers put back
// give the line exactly (an italic run with either of its markers, a link as "[text](address)" or as the
// bare address), a token ends at its first closing marker, and no plain run holds a bold, code or formula
// token that should have been read.

#include "fuzz/FuzzText.h"
#include "render/parsing/InlineRuns.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using noravi::InlineRun;

// Whether `line` continues at `at` with `piece`; moves past it if so.
bool consume(QStringView line, qsizetype& at, QStringView piece) {
    if (!line.sliced(at).startsWith(piece))
        return false;
    at += piece.size();
    return true;
}

// Moves past white space (an address in parentheses may have some around it); always true.
bool skipSpaces(QStringView line, qsizetype& at) {
    while (at < line.size() && line[at].isSpace())
        ++at;
    return true;
}

// Whether `line` continues at `at` with `text` between two of the same `marker`.
bool consumeMarked(QStringView line, qsizetype& at, QStringView marker, QStringView text) {
    return consume(line, at, marker) && consume(line, at, text) && consume(line, at, marker);
}

void check(QStringView line, bool reparsePlain) {
    const QList<InlineRun> runs = noravi::richText(line);
    // The runs read back as the line, each with its markers where the line has them.
    qsizetype at = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const InlineRun& run = runs[i];
        if (run.kind != InlineRun::Kind::Link && !run.url.isEmpty())
            std::abort();
        bool matched = false;
        switch (run.kind) {
        case InlineRun::Kind::Plain:
            if (run.text.isEmpty() || (i > 0 && runs[i - 1].kind == InlineRun::Kind::Plain))
                std::abort();
            matched = consume(line, at, run.text);
            break;
        case InlineRun::Kind::Bold:
            matched = !run.text.contains(u"**") && consumeMarked(line, at, u"**", run.text);
            break;
        case InlineRun::Kind::Code:
            matched = !run.text.contains(u'`') && consumeMarked(line, at, u"`", run.text);
            break;
        case InlineRun::Kind::Formula:
            matched =
                !run.text.isEmpty() && !run.text.contains(u'$') && consumeMarked(line, at, u"$", run.text);
            break;
        case InlineRun::Kind::Italic: {
            // Either marker; the run does not say which.
            const qsizetype start = at;
            matched = !run.text.isEmpty() && (consumeMarked(line, at, u"*", run.text) ||
                                              (at = start, consumeMarked(line, at, u"_", run.text)));
            break;
        }
        case InlineRun::Kind::Link: {
            // "[text](address)" or the bare address, only to http and https (a scheme in any case).
            const bool web = run.url.startsWith(u"https://", Qt::CaseInsensitive) ||
                             run.url.startsWith(u"http://", Qt::CaseInsensitive);
            const qsizetype start = at;
            matched =
                web && ((consume(line, at, u"[") && consume(line, at, run.text) && consume(line, at, u"](") &&
                         skipSpaces(line, at) && consume(line, at, run.url) && skipSpaces(line, at) &&
                         consume(line, at, u")")) ||
                        (at = start, run.text == run.url && consume(line, at, run.url)));
            break;
        }
        }
        if (!matched)
            std::abort();
    }
    if (at != line.size())
        std::abort();

    // The search is leftmost: a bold, code or formula token wholly inside a plain run would have been found
    // first. Italics and links are not checked so: whether "*" or "_" opens or closes, and where a bare
    // address ends, depend on the characters around them, which a plain run taken alone has not.
    if (reparsePlain) {
        for (const InlineRun& run : runs) {
            if (run.kind != InlineRun::Kind::Plain)
                continue;
            for (const InlineRun& again : noravi::richText(run.text)) {
                if (again.kind == InlineRun::Kind::Bold || again.kind == InlineRun::Kind::Code ||
                    again.kind == InlineRun::Kind::Formula)
                    std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = noravi::fuzz::replyText(data, size);
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        check(line, true);
        if (!line.isEmpty())
            check(line.chopped(1), false);
    }
    return 0;
}
