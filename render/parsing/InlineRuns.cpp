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

// Lone surrogate halves as U+FFFD, one unit for one so that positions hold.
QString withoutLoneSurrogates(QStringView line) {
    QString out = line.toString();
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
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
    // A reveal step can end inside a surrogate pair, and the regular-expression engine matches nothing in
    // text that is not valid UTF-16: the search runs on a repaired copy, the runs come from the line.
    QString repaired;
    QStringView subject = line;
    if (!line.isValidUtf16()) {
        repaired = withoutLoneSurrogates(line);
        subject = repaired;
    }
    auto it = tokenPattern().globalMatch(subject);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > p)
            runs.append({InlineRun::Kind::Plain, line.sliced(p, m.capturedStart() - p).toString()});
        runs.append(classifyToken(line.sliced(m.capturedStart(), m.capturedLength())));
        p = m.capturedEnd();
    }
    if (p < line.size())
        runs.append({InlineRun::Kind::Plain, line.sliced(p).toString()});
    return runs;
}

} // namespace noravi
