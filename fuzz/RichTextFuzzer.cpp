// Any text, line by line, as the lines of a reply; each line also one UTF-16 unit shorter (a reveal step
// may end inside a surrogate pair). Besides surviving every input: the runs with their markers put back
// give the line exactly, a token ends at its first closing marker, and no plain run holds a token that
// should have been read.

#include "fuzz/FuzzText.h"
#include "render/parsing/InlineRuns.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using noravi::InlineRun;

void check(QStringView line, bool reparsePlain) {
    const QList<InlineRun> runs = noravi::richText(line);
    QString rebuilt;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const InlineRun& run = runs[i];
        switch (run.kind) {
        case InlineRun::Kind::Plain:
            if (run.text.isEmpty() || (i > 0 && runs[i - 1].kind == InlineRun::Kind::Plain))
                std::abort();
            rebuilt += run.text;
            break;
        case InlineRun::Kind::Bold:
            if (run.text.contains(u"**"))
                std::abort();
            rebuilt += QStringLiteral("**") + run.text + QStringLiteral("**");
            break;
        case InlineRun::Kind::Code:
            if (run.text.contains(u'`'))
                std::abort();
            rebuilt += QChar(u'`') + run.text + QChar(u'`');
            break;
        case InlineRun::Kind::Formula:
            if (run.text.isEmpty() || run.text.contains(u'$'))
                std::abort();
            rebuilt += QChar(u'$') + run.text + QChar(u'$');
            break;
        }
    }
    if (rebuilt != line)
        std::abort();

    // The search is leftmost: a token wholly inside a plain run would have been found first.
    if (reparsePlain) {
        for (const InlineRun& run : runs) {
            if (run.kind != InlineRun::Kind::Plain)
                continue;
            const QList<InlineRun> again = noravi::richText(run.text);
            if (again.size() != 1 || again[0] != run)
                std::abort();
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
