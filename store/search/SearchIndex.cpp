#include "store/search/SearchIndex.h"

#include <QSet>

namespace noravi {

namespace {

bool isWordUnit(QChar c) {
    return c.isLetterOrNumber() || c.isSurrogate();
}

void collectWords(QStringView folded, QSet<QStringView>& words) {
    qsizetype i = 0;
    while (i < folded.size()) {
        while (i < folded.size() && !isWordUnit(folded[i]))
            ++i;
        const qsizetype start = i;
        while (i < folded.size() && isWordUnit(folded[i]))
            ++i;
        if (i > start)
            words.insert(folded.sliced(start, i - start));
    }
}

QString vocabularyOf(const IndexedConversation& c) {
    QSet<QStringView> words;
    collectWords(c.title.folded.text, words);
    for (const IndexedText& m : c.messages)
        collectWords(m.folded.text, words);
    QString vocabulary;
    for (QStringView w : words) {
        vocabulary.append(QChar(0));
        vocabulary.append(w);
    }
    return vocabulary;
}

} // namespace

IndexedText indexText(const QString& source) {
    return {source, foldForSearch(source)};
}

IndexedConversationPtr indexConversation(const Conversation& conversation) {
    auto indexed = std::make_shared<IndexedConversation>();
    indexed->id = conversation.id;
    indexed->updatedAt = conversation.updatedAt;
    indexed->title = indexText(conversation.title);
    indexed->messages.reserve(conversation.messages.size());
    for (const ChatMessage& m : conversation.messages)
        indexed->messages.append(indexText(m.text));
    indexed->vocabulary = vocabularyOf(*indexed);
    return indexed;
}

QStringList wordParts(QStringView foldedWord) {
    QSet<QStringView> parts;
    collectWords(foldedWord, parts);
    QStringList out;
    for (QStringView p : parts)
        out.append(p.toString());
    return out;
}

void SearchIndex::clear() {
    m_conversations.clear();
}

void SearchIndex::upsert(const Conversation& conversation) {
    m_conversations.insert(conversation.id, indexConversation(conversation));
}

void SearchIndex::setMessage(const QString& conversationId, int index, const ChatMessage& message,
                             Timestamp updatedAt) {
    const IndexedConversationPtr old = m_conversations.value(conversationId);
    if (!old || index < 0 || index > old->messages.size())
        return;
    auto changed = std::make_shared<IndexedConversation>(*old);
    changed->updatedAt = updatedAt;
    if (index == changed->messages.size())
        changed->messages.append(indexText(message.text));
    else
        changed->messages[index] = indexText(message.text);
    changed->vocabulary = vocabularyOf(*changed);
    m_conversations.insert(conversationId, std::move(changed));
}

void SearchIndex::truncate(const QString& conversationId, int index) {
    const IndexedConversationPtr old = m_conversations.value(conversationId);
    if (!old || index < 0 || index >= old->messages.size())
        return;
    auto changed = std::make_shared<IndexedConversation>(*old);
    changed->messages.resize(index);
    changed->vocabulary = vocabularyOf(*changed);
    m_conversations.insert(conversationId, std::move(changed));
}

void SearchIndex::remove(const QString& conversationId) {
    m_conversations.remove(conversationId);
}

} // namespace noravi
