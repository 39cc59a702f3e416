/*
 * Finds the conversations whose title or one of whose messages contains every typed word, and cuts
 * the excerpt shown for each. runSearch matches word parts against the snapshot's vocabulary,
 * candidateTexts turns those matches into a bit set of texts worth reading, and a substring test
 * on the folded text confirms them in order. The conversations found are sorted before makeSnippet
 * runs on each. Matching works in folded units while excerpts and ranges are in source units, so
 * foldedHits translates between them. The words passed in must already be folded, as searchWords
 * returns them.
 */
#include "store/search/SearchQuery.h"

#include <QRegularExpression>
#include <algorithm>
#include <bit>
#include <vector>

namespace noravi {

namespace {

bool holdsEveryWord(const QString& folded, const QStringList& words) {
    for (const QString& w : words) {
        if (!folded.contains(w))
            return false;
    }
    return true;
}

// Marks, in a bit set over the vocabulary, the words that contain a part.
struct PartMatch {
    // One bit per vocabulary id, 64 to a block: id 70 is bit 6 of block 1. test() checks no
    // bounds, so ids must belong to the vocabulary the set was sized for.
    std::vector<quint64> words;
    bool test(int id) const { return (words[size_t(id) >> 6] >> (id & 63)) & 1; }
};

PartMatch matchPart(const SearchVocabulary& vocabulary, QStringView part) {
    PartMatch m;
    m.words.assign((size_t(vocabulary.starts.size()) >> 6) + 1, 0);
    for (int id : vocabulary.idsContaining(part))
        m.words[size_t(id) >> 6] |= quint64(1) << (id & 63);
    return m;
}

// The texts of a conversation that may hold every part (0 for the title, m + 1 for message m), as a bit
// set: the texts holding, for every part, a word that contains it.
std::vector<quint64> candidateTexts(const IndexedConversation& c, const std::vector<PartMatch>& parts) {
    const size_t blocks = (size_t(c.messages.size() + 1) >> 6) + 1;
    // All bits start set because the loop only takes texts away. With no parts they stay set, even
    // past the last text, which is why runSearch checks each number against the text count.
    std::vector<quint64> candidates(blocks, ~quint64(0));
    std::vector<quint64> withPart(blocks);
    for (const PartMatch& part : parts) {
        std::fill(withPart.begin(), withPart.end(), 0);
        bool any = false;
        for (qsizetype i = 0; i < c.wordIds.size(); ++i) {
            if (!part.test(c.wordIds[i]))
                continue;
            any = true;
            // The texts of word i are the slice firstText[i] to firstText[i + 1] of textsOfWord,
            // so firstText holds one entry more than wordIds. Words add texts within a part; parts
            // then narrow each other.
            for (int k = c.firstText[i]; k < c.firstText[i + 1]; ++k)
                withPart[size_t(c.textsOfWord[k]) >> 6] |= quint64(1) << (c.textsOfWord[k] & 63);
        }
        // No word of this conversation contains the part, so no text can match; the empty set
        // leaves runSearch no block to walk.
        if (!any)
            return {};
        for (size_t b = 0; b < blocks; ++b)
            candidates[b] &= withPart[b];
    }
    return candidates;
}

// Folded occurrences of every word, as source ranges, sorted and merged.
// Only occurrences starting in the folded stretch [from, to) count.
QList<TextRange> foldedHits(const IndexedText& text, const QStringList& words, qsizetype from = 0,
                            qsizetype to = -1) {
    QList<TextRange> ranges;
    const qsizetype sourceSize = text.source.size();
    if (to < 0)
        to = text.folded.text.size();
    for (const QString& w : words) {
        // An empty word would be found at the same position forever, as the search advances by the
        // word's length.
        if (w.isEmpty())
            continue;
        for (qsizetype at = text.folded.text.indexOf(w, from); at >= 0 && at < to;
             at = text.folded.text.indexOf(w, at + w.size())) {
            const int start = text.folded.toSource(at, sourceSize);
            const int end = text.folded.toSource(at + w.size(), sourceSize);
            // When several folded units come from one source character, a hit on only the first of
            // them starts and ends at the same source index and is dropped.
            if (end > start)
                ranges.append({start, end - start});
        }
    }
    std::sort(ranges.begin(), ranges.end(), [](TextRange a, TextRange b) { return a.start < b.start; });
    QList<TextRange> merged;
    for (TextRange r : ranges) {
        // Touching ranges join too: {0, 3} and {3, 2} become {0, 5}. The maximum below keeps a
        // range that encloses the next one from shrinking.
        if (!merged.isEmpty() && r.start <= merged.last().start + merged.last().length) {
            TextRange& last = merged.last();
            last.length = std::max(last.start + last.length, r.start + r.length) - last.start;
        } else {
            merged.append(r);
        }
    }
    return merged;
}

// False only where a cut would split a surrogate pair; both ends of the text can be cut.
bool isCuttable(QStringView s, qsizetype i) {
    return i <= 0 || i >= s.size() || !s[i].isLowSurrogate();
}

} // namespace

QStringList searchWords(QStringView typed) {
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QStringList words;
    // Repeats are dropped after folding, so two spellings that fold alike count as one word.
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
    std::vector<PartMatch> parts;
    for (const QString& w : words) {
        for (const QString& p : wordParts(w))
            parts.push_back(matchPart(snapshot.vocabulary, p));
    }

    QList<std::pair<const IndexedConversation*, int>> found;
    for (const IndexedConversationPtr& c : snapshot.conversations) {
        // Nothing is returned when cancelled here, since hits are built only after sorting. In the
        // later loop, the hits already built are the most recent ones.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return hits;
        const std::vector<quint64> candidates = candidateTexts(*c, parts);
        const int texts = int(c->messages.size()) + 1;
        for (size_t b = 0; b < candidates.size(); ++b) {
            quint64 bits = candidates[b];
            int hit = -1;
            // The vocabulary knows words, not what lies between them: the text itself has the last word.
            while (bits) {
                // Takes the lowest set bit and clears it, so texts come in ascending order and the
                // title, text 0, wins over messages. Bit 3 of block 1 is text 67, message 66.
                const int t = int(b * 64) + std::countr_zero(bits);
                bits &= bits - 1;
                if (t >= texts)
                    break;
                if (holdsEveryWord(c->text(t).folded.text, words)) {
                    hit = t;
                    break;
                }
            }
            if (hit >= 0) {
                found.append({c.get(), hit - 1});
                break;
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first->updatedAt != b.first->updatedAt)
            return a.first->updatedAt > b.first->updatedAt;
        // The id settles equal times, so the same hits keep the same order from one search to the
        // next.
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
    // The first hit alone places the window; only the hits inside it are then looked for.
    qsizetype firstFolded = -1;
    for (const QString& w : words) {
        const qsizetype at = w.isEmpty() ? -1 : text.folded.text.indexOf(w);
        if (at >= 0 && (firstFolded < 0 || at < firstFolded))
            firstFolded = at;
    }
    const bool identity = text.folded.sourceIndex.isEmpty();
    // Where folded and source positions agree, only hits starting at that one position are needed.
    // Otherwise the search runs on to the end, as the first hit may map to an empty range and be
    // dropped.
    const QList<TextRange> first =
        firstFolded < 0 ? QList<TextRange>{}
                        : foldedHits(text, words, firstFolded, identity ? firstFolded + 1 : -1);
    const int firstHit = first.isEmpty() ? 0 : first.first().start;

    // A third of the room before the hit, the rest after it; the window slides back when the text ends.
    qsizetype begin = std::max<qsizetype>(0, firstHit - width / 3);
    // With width 100 and a hit at 500 in a text of 520 units, begin is 467 and end 520; the next
    // line then moves begin back to 420.
    qsizetype end = std::min<qsizetype>(s.size(), begin + width);
    begin = std::max<qsizetype>(0, std::min(begin, end - width));
    if (begin > 0 && !s[begin - 1].isSpace()) {
        qsizetype b = begin;
        // Moves forward to a word start but not past the hit. If there is none before it, the cut
        // stays inside the word.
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
        const int firstHitEnd = first.isEmpty() ? 0 : first.first().start + first.first().length;
        // The cut moves back to a space only if the first hit stays whole.
        if (e > begin && e >= firstHitEnd)
            end = e;
        if (!isCuttable(s, end))
            --end;
    }
    while (begin < end && s[begin].isSpace())
        ++begin;
    while (end > begin && s[end - 1].isSpace())
        --end;

    qsizetype longest = 0;
    for (const QString& w : words)
        longest = std::max(longest, w.size());
    // A hit may start before the window and reach into it, by less than the longest word. That
    // shortcut needs equal positions; otherwise the whole text is searched.
    const QList<TextRange> all = identity
                                     ? foldedHits(text, words, std::max<qsizetype>(0, begin - longest), end)
                                     : foldedHits(text, words);

    SearchSnippet snippet;
    // Maps each source unit of the window to its place in the snippet, with one more slot for the
    // end. "a  b" with two spaces, uncut, gives 0, 1, 2, 2 and then 3.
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
        // Clips a hit to the window, so one that crosses an edge is emphasised only in its visible
        // part.
        const qsizetype from = std::max<qsizetype>(r.start, begin);
        const qsizetype to = std::min<qsizetype>(r.start + r.length, end);
        if (to > from)
            snippet.hits.append({position[from - begin], position[to - begin] - position[from - begin]});
    }
    return snippet;
}

} // namespace noravi
