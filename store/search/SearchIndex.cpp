/*
 * Folds titles and messages and turns each conversation into lists of word ids, so that a typed
 * part can be looked up in the vocabulary and traced to the texts holding it. When text is added
 * or changed, forEachWord cuts it into runs, wordId numbers them and indexWords rebuilds the
 * conversation's lists. The vocabulary and m_wordIds are two directions of one mapping and must
 * change together. Edits swap a conversation's pointer instead of writing through it, which leaves
 * earlier snapshots untouched.
 */
#include "store/search/SearchIndex.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace noravi {

namespace {

bool isWordUnit(QChar c) {
    // Characters outside the basic plane arrive as two surrogates, neither a letter by itself;
    // accepting both keeps such a character inside its word.
    return c.isLetterOrNumber() || c.isSurrogate();
}

template <typename F> void forEachWord(QStringView folded, F&& f) {
    qsizetype i = 0;
    while (i < folded.size()) {
        while (i < folded.size() && !isWordUnit(folded[i]))
            ++i;
        const qsizetype start = i;
        while (i < folded.size() && isWordUnit(folded[i]))
            ++i;
        if (i > start)
            f(folded.sliced(start, i - start));
    }
}

std::u16string_view view(QStringView s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())};
}

} // namespace

QList<int> SearchVocabulary::idsContaining(QStringView part) const {
    QList<int> ids;
    if (part.isEmpty())
        return ids;
    for (qsizetype at = words.indexOf(part); at >= 0; at = words.indexOf(part, at + 1)) {
        // The last start not after the match names the word. With chat and at stored, starts is
        // {1, 6}; searching for at matches at 3, giving id 0, and at 6, giving id 1.
        const int id = int(std::upper_bound(starts.begin(), starts.end(), int(at)) - starts.begin()) - 1;
        // Matches come in rising position, so repeats within one word are adjacent: an occurs
        // twice in banana but adds one id.
        if (ids.isEmpty() || ids.last() != id)
            ids.append(id);
    }
    return ids;
}

IndexedText indexText(const QString& source) {
    return {source, foldForSearch(source)};
}

// Parts keep the order of first appearance and repeats are dropped: foo-bar-foo gives foo and bar.
QStringList wordParts(QStringView foldedWord) {
    QStringList out;
    forEachWord(foldedWord, [&](QStringView w) {
        if (!out.contains(w))
            out.append(w.toString());
    });
    return out;
}

int SearchIndex::wordId(QStringView word) {
    const auto found = m_wordIds.find(view(word));
    if (found != m_wordIds.end())
        return found->second;
    const int id = int(m_snapshot.vocabulary.starts.size());
    // The NUL keeps a match from running across the end of one word into the next.
    m_snapshot.vocabulary.words.append(QChar(0));
    m_snapshot.vocabulary.starts.append(int(m_snapshot.vocabulary.words.size()));
    m_snapshot.vocabulary.words.append(word);
    m_wordIds.emplace(std::u16string(view(word)), id);
    return id;
}

void SearchIndex::indexWords(IndexedConversation& c) {
    std::vector<std::pair<int, int>> pairs;
    for (int t = 0; t <= c.messages.size(); ++t)
        forEachWord(c.text(t).folded.text, [&](QStringView w) { pairs.emplace_back(wordId(w), t); });
    std::sort(pairs.begin(), pairs.end());
    // Sorting groups the pairs by word, then by text, and repeats within a text collapse. If the
    // title holds word 3 and message 0 holds words 3 and 5, the pairs (3,0), (3,1), (5,1) become
    // wordIds {3, 5}, firstText {0, 2, 3} and textsOfWord {0, 1, 1}.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    c.wordIds.clear();
    c.firstText.clear();
    c.textsOfWord.clear();
    c.textsOfWord.reserve(qsizetype(pairs.size()));
    for (const auto& [word, text] : pairs) {
        if (c.wordIds.isEmpty() || c.wordIds.last() != word) {
            c.wordIds.append(word);
            c.firstText.append(int(c.textsOfWord.size()));
        }
        c.textsOfWord.append(text);
    }
    // This closing entry gives the last word an end, so firstText is one longer than wordIds.
    c.firstText.append(int(c.textsOfWord.size()));
}

IndexedText SearchIndex::indexMessage(const ChatMessage& message) const {
    // The student's own messages are shown as typed; only replies carry markup.
    if (message.isUser || !m_readReply)
        return indexText(message.text);
    IndexedText indexed = indexText(m_readReply(message.text));
    if (indexed.source != message.text)
        indexed.written = message.text;
    return indexed;
}

void SearchIndex::clear() {
    m_snapshot = {};
    // Ids are positions in the vocabulary just emptied; a kept entry would hand out an id with no
    // word behind it.
    m_wordIds.clear();
}

void SearchIndex::upsert(const Conversation& conversation) {
    auto indexed = std::make_shared<IndexedConversation>();
    indexed->id = conversation.id;
    indexed->updatedAt = conversation.updatedAt;
    indexed->title = indexText(conversation.title);
    indexed->messages.reserve(conversation.messages.size());
    for (const ChatMessage& m : conversation.messages)
        indexed->messages.append(indexMessage(m));
    indexWords(*indexed);
    m_snapshot.conversations.insert(conversation.id, std::move(indexed));
}

void SearchIndex::setMessage(const QString& conversationId, int index, const ChatMessage& message,
                             Timestamp updatedAt) {
    const IndexedConversationPtr old = m_snapshot.conversations.value(conversationId);
    if (!old || index < 0 || index > old->messages.size())
        return;
    // A running search may still hold the old version, so the edit goes to a copy; the lists
    // inside are shared until written.
    auto changed = std::make_shared<IndexedConversation>(*old);
    changed->updatedAt = updatedAt;
    if (index == changed->messages.size())
        changed->messages.append(indexMessage(message));
    else
        changed->messages[index] = indexMessage(message);
    indexWords(*changed);
    m_snapshot.conversations.insert(conversationId, std::move(changed));
}

// An index equal to the message count leaves nothing to drop and returns early. The update time
// stays as it was.
void SearchIndex::truncate(const QString& conversationId, int index) {
    const IndexedConversationPtr old = m_snapshot.conversations.value(conversationId);
    if (!old || index < 0 || index >= old->messages.size())
        return;
    auto changed = std::make_shared<IndexedConversation>(*old);
    changed->messages.resize(index);
    indexWords(*changed);
    m_snapshot.conversations.insert(conversationId, std::move(changed));
}

void SearchIndex::remove(const QString& conversationId) {
    m_snapshot.conversations.remove(conversationId);
}

} // namespace noravi
