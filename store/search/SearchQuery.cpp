#include "store/search/SearchQuery.h"

#include <QRegularExpression>
#include <algorithm>

namespace noravi {

namespace {

bool holdsEveryWord(const QString& folded, const QStringList& words) {
    for (const QString& w : words) {
        if (!folded.contains(w))
            return false;
    }
    return true;
}

// Each part of each word must be (part of) a word of the conversation.
bool vocabularyAdmits(const IndexedConversation& c, const QList<QStringList>& parts) {
    for (const QStringList& wordParts : parts) {
        for (const QString& p : wordParts) {
            if (!c.vocabulary.contains(p))
                return false;
        }
    }
    return true;
}

// Folded occurrences of every word, as source ranges, sorted and merged.
QList<TextRange> foldedHits(const IndexedText& text, const QStringList& words) {
    QList<TextRange> ranges;
    const qsizetype sourceSize = text.source.size();
    for (const QString& w : words) {
        if (w.isEmpty())
            continue;
        for (qsizetype at = text.folded.text.indexOf(w); at >= 0;
             at = text.folded.text.indexOf(w, at + w.size())) {
            const int start = text.folded.toSource(at, sourceSize);
            const int end = text.folded.toSource(at + w.size(), sourceSize);
            if (end > start)
                ranges.append({start, end - start});
        }
    }
    std::sort(ranges.begin(), ranges.end(), [](TextRange a, TextRange b) { return a.start < b.start; });
    QList<TextRange> merged;
    for (TextRange r : ranges) {
        if (!merged.isEmpty() && r.start <= merged.last().start + merged.last().length) {
            TextRange& last = merged.last();
            last.length = std::max(last.start + last.length, r.start + r.length) - last.start;
        } else {
            merged.append(r);
        }
    }
    return merged;
}

bool isCuttable(QStringView s, qsizetype i) {
    return i <= 0 || i >= s.size() || !s[i].isLowSurrogate();
}

} // namespace

QStringList searchWords(QStringView typed) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString& w : foldedString(typed).split(whitespace, Qt::SkipEmptyParts)) {
        if (!words.contains(w))
            words.append(w);
    }
    return words;
}

QList<SearchHit> runSearch(const SearchSnapshot& snapshot, const QStringList& words,
                           const std::atomic<bool>* cancelled) {
    QList<SearchHit> hits;
    if (words.isEmpty())
        return hits;
    QList<QStringList> parts;
    for (const QString& w : words)
        parts.append(wordParts(w));

    QList<std::pair<const IndexedConversation*, int>> found;
    for (const IndexedConversationPtr& c : snapshot) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return hits;
        if (!vocabularyAdmits(*c, parts))
            continue;
        if (holdsEveryWord(c->title.folded.text, words)) {
            found.append({c.get(), -1});
            continue;
        }
        for (int m = 0; m < c->messages.size(); ++m) {
            if (holdsEveryWord(c->messages[m].folded.text, words)) {
                found.append({c.get(), m});
                break;
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first->updatedAt != b.first->updatedAt)
            return a.first->updatedAt > b.first->updatedAt;
        return a.first->id < b.first->id;
    });
    hits.reserve(found.size());
    for (const auto& [c, m] : found) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return hits;
        const IndexedText& text = m < 0 ? c->title : c->messages[m];
        hits.append({c->id, c->title.source, m, makeSnippet(text, words)});
    }
    return hits;
}

QList<TextRange> highlightRanges(QStringView text, const QStringList& words) {
    const IndexedText indexed = indexText(text.toString());
    return foldedHits(indexed, words);
}

SearchSnippet makeSnippet(const IndexedText& text, const QStringList& words, int width) {
    const QString& s = text.source;
    const QList<TextRange> all = foldedHits(text, words);
    const int firstHit = all.isEmpty() ? 0 : all.first().start;

    // A third of the room before the hit, the rest after it; the window slides back when the text ends.
    qsizetype begin = std::max<qsizetype>(0, firstHit - width / 3);
    qsizetype end = std::min<qsizetype>(s.size(), begin + width);
    begin = std::max<qsizetype>(0, std::min(begin, end - width));
    if (begin > 0 && !s[begin - 1].isSpace()) {
        qsizetype b = begin;
        while (b < firstHit && !s[b - 1].isSpace())
            ++b;
        if (s[b - 1].isSpace())
            begin = b;
        if (!isCuttable(s, begin))
            ++begin;
    }
    if (end < s.size()) {
        qsizetype e = end;
        while (e > begin && !s[e].isSpace())
            --e;
        const int firstHitEnd = all.isEmpty() ? 0 : all.first().start + all.first().length;
        if (e > begin && e >= firstHitEnd)
            end = e;
        if (!isCuttable(s, end))
            --end;
    }
    while (begin < end && s[begin].isSpace())
        ++begin;
    while (end > begin && s[end - 1].isSpace())
        --end;

    SearchSnippet snippet;
    QList<int> position(end - begin + 1);
    if (begin > 0)
        snippet.text.append(QChar(0x2026));
    for (qsizetype i = begin; i < end; ++i) {
        position[i - begin] = int(snippet.text.size());
        if (s[i].isSpace()) {
            if (!snippet.text.endsWith(u' '))
                snippet.text.append(u' ');
        } else {
            snippet.text.append(s[i]);
        }
    }
    position[end - begin] = int(snippet.text.size());
    if (end < s.size())
        snippet.text.append(QChar(0x2026));
    for (TextRange r : all) {
        const qsizetype from = std::max<qsizetype>(r.start, begin);
        const qsizetype to = std::min<qsizetype>(r.start + r.length, end);
        if (to > from)
            snippet.hits.append({position[from - begin], position[to - begin] - position[from - begin]});
    }
    return snippet;
}

} // namespace noravi
