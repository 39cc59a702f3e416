#include "render/parsing/InlineRuns.h"

#include <QRegularExpression>

namespace noravi {

namespace {

// Alternatives are tried in this order at each position; the lazy quantifiers make a bold or code token end
// at its first closing marker.
const QRegularExpression& tokenPattern() {
    static const QRegularExpression re(QStringLiteral("(\\*\\*.*?\\*\\*|`.*?`|\\$[^$]+\\$)"));
    return re;
}

InlineRun classifyToken(QStringView t) {
    if (t.size() >= 4 && t.startsWith(u"**") && t.endsWith(u"**"))
        return {InlineRun::Kind::Bold, t.sliced(2, t.size() - 4).toString()};
    if (t.size() >= 2 && t.startsWith(u'`') && t.endsWith(u'`'))
        return {InlineRun::Kind::Code, t.sliced(1, t.size() - 2).toString()};
    return {InlineRun::Kind::Formula, t.sliced(1, t.size() - 2).toString()};
}

} // namespace

QList<InlineRun> richText(QStringView line) {
    QList<InlineRun> runs;
    qsizetype p = 0;
    auto it = tokenPattern().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > p)
            runs.append({InlineRun::Kind::Plain, line.sliced(p, m.capturedStart() - p).toString()});
        runs.append(classifyToken(m.capturedView()));
        p = m.capturedEnd();
    }
    if (p < line.size())
        runs.append({InlineRun::Kind::Plain, line.sliced(p).toString()});
    return runs;
}

} // namespace noravi
