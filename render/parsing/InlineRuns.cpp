#include "render/parsing/InlineRuns.h"

#include <QRegularExpression>
#include <algorithm>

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
        return {InlineRun::Kind::Bold, t.sliced(2, t.size() - 4).toString(), {}};
    if (t.size() >= 2 && t.startsWith(u'`') && t.endsWith(u'`'))
        return {InlineRun::Kind::Code, t.sliced(1, t.size() - 2).toString(), {}};
    return {InlineRun::Kind::Formula, t.sliced(1, t.size() - 2).toString(), {}};
}

bool isPunctuation(QChar c) {
    return c.isPunct() || c.isSymbol();
}

// GitHub's flanking rules for a one-character delimiter run at `k`; the line's ends count as whitespace.
struct Flanking {
    bool canOpen = false;
    bool canClose = false;
};

Flanking flankingAt(QStringView line, qsizetype k) {
    const QChar before = k > 0 ? line[k - 1] : QChar(u' ');
    const QChar after = k + 1 < line.size() ? line[k + 1] : QChar(u' ');
    const bool left =
        !after.isSpace() && (!isPunctuation(after) || before.isSpace() || isPunctuation(before));
    const bool right =
        !before.isSpace() && (!isPunctuation(before) || after.isSpace() || isPunctuation(after));
    if (line[k] == u'*')
        return {left, right};
    return {left && (!right || isPunctuation(before)), right && (!left || isPunctuation(after))};
}

// Plain text with its italics, line[from, to).
void appendWithItalics(QList<InlineRun>& runs, QStringView line, qsizetype from, qsizetype to) {
    struct Delimiter {
        qsizetype at;
        Flanking flanking;
    };
    QList<Delimiter> open;
    QList<std::pair<qsizetype, qsizetype>> pairs;
    for (qsizetype k = from; k < to; ++k) {
        const QChar c = line[k];
        if (c != u'*' && c != u'_')
            continue;
        // Runs of two or more are not italics (two asterisks are bold, or text when unpaired).
        if ((k > from && line[k - 1] == c) || (k + 1 < to && line[k + 1] == c)) {
            while (k + 1 < to && line[k + 1] == c)
                ++k;
            continue;
        }
        const Flanking f = flankingAt(line, k);
        if (f.canClose) {
            qsizetype match = open.size() - 1;
            while (match >= 0 && line[open[match].at] != c)
                --match;
            if (match >= 0) {
                pairs.append({open[match].at, k});
                open.resize(match);
                continue;
            }
        }
        if (f.canOpen)
            open.append({k, f});
    }
    // Only the outermost pairs: emphasis inside emphasis keeps its markers.
    std::sort(pairs.begin(), pairs.end());
    qsizetype p = from;
    for (const auto& [a, b] : pairs) {
        if (a < p)
            continue;
        if (a > p)
            runs.append({InlineRun::Kind::Plain, line.sliced(p, a - p).toString(), {}});
        runs.append({InlineRun::Kind::Italic, line.sliced(a + 1, b - a - 1).toString(), {}});
        p = b + 1;
    }
    if (p < to)
        runs.append({InlineRun::Kind::Plain, line.sliced(p, to - p).toString(), {}});
}

bool startsWithWebScheme(QStringView s) {
    return s.startsWith(u"https://", Qt::CaseInsensitive) || s.startsWith(u"http://", Qt::CaseInsensitive);
}

// A link starting at k: "[text](http…)" or a bare address. Gives its end, or -1.
qsizetype linkAt(QStringView line, qsizetype k, qsizetype to, InlineRun& run) {
    if (line[k] == u'[') {
        const qsizetype close = line.indexOf(u']', k + 1);
        if (close < 0 || close >= to || close == k + 1 || close + 1 >= to || line[close + 1] != u'(')
            return -1;
        const qsizetype end = line.indexOf(u')', close + 2);
        if (end < 0 || end >= to)
            return -1;
        const QStringView url = line.sliced(close + 2, end - close - 2).trimmed();
        if (!startsWithWebScheme(url) || url.contains(u' ') || url.contains(u'['))
            return -1;
        run = {InlineRun::Kind::Link, line.sliced(k + 1, close - k - 1).toString(), url.toString()};
        return end + 1;
    }
    if ((line[k] != u'h' && line[k] != u'H') || (k > 0 && line[k - 1].isLetterOrNumber()))
        return -1;
    if (!startsWithWebScheme(line.sliced(k, to - k)))
        return -1;
    qsizetype end = k;
    while (end < to && !line[end].isSpace() && line[end] != u'<' && line[end] != u'>')
        ++end;
    // Punctuation after an address ends the sentence, not the address; a closing parenthesis stays when
    // the address opened one.
    while (end > k) {
        const QChar c = line[end - 1];
        const QStringView url = line.sliced(k, end - k);
        if (QStringView(u".,;:!?*_'\"").contains(c) || (c == u')' && url.count(u'(') < url.count(u')'))) {
            --end;
            continue;
        }
        break;
    }
    const QStringView url = line.sliced(k, end - k);
    if (url.size() <= url.indexOf(u"//") + 2)
        return -1;
    run = {InlineRun::Kind::Link, url.toString(), url.toString()};
    return end;
}

// The plain text between tokens, line[from, to), as its links, italics and plain runs.
void appendPlain(QList<InlineRun>& runs, QStringView line, qsizetype from, qsizetype to) {
    qsizetype p = from;
    for (qsizetype k = from; k < to; ++k) {
        InlineRun link;
        const qsizetype end = linkAt(line, k, to, link);
        if (end < 0)
            continue;
        appendWithItalics(runs, line, p, k);
        runs.append(std::move(link));
        p = end;
        k = end - 1;
    }
    appendWithItalics(runs, line, p, to);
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
            appendPlain(runs, line, p, m.capturedStart());
        runs.append(classifyToken(line.sliced(m.capturedStart(), m.capturedLength())));
        p = m.capturedEnd();
    }
    if (p < line.size())
        appendPlain(runs, line, p, line.size());
    return runs;
}

} // namespace noravi
