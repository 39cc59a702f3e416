#pragma once

#include "store/ChatRecords.h"
#include "store/search/TextFolding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace noravi {

// One searchable text (a title or a message): what it shows and what search compares.
struct IndexedText {
    QString source;
    FoldedText folded;
    // The text as the history stores it, when what it shows differs (a reply read out of its markup): what
    // tells a message changed in place. Empty when it is `source`.
    QString written{};

    const QString& stored() const { return written.isNull() ? source : written; }
};

// A reply's markup read into the text the student sees on screen. The reading belongs to the renderer,
// above this folder, so the owner of the index hands it down.
using ReplyReader = QString (*)(const QString& reply);

// Every distinct word (run of letters and digits) of the folded history, each after a NUL, in one string
// that a query scans once for the words containing what was typed. Only grows: a word of a deleted message
// stays, matching nothing.
struct SearchVocabulary {
    QString words;
    // Where each word starts in `words`; a word's id is its position here.
    QList<int> starts;

    // The ids of the words that contain `part`, sorted.
    QList<int> idsContaining(QStringView part) const;
};

// A conversation as search sees it. Immutable once built: changes make a new one, so a query running on a
// worker thread keeps reading the version it started with.
struct IndexedConversation {
    QString id;
    Timestamp updatedAt;
    IndexedText title;
    QList<IndexedText> messages;
    // The conversation's words by id, sorted, and for word i the texts holding it in
    // textsOfWord[firstText[i], firstText[i + 1]): 0 for the title, m + 1 for message m.
    QList<int> wordIds;
    QList<int> firstText;
    QList<int> textsOfWord;

    const IndexedText& text(int textNumber) const {
        return textNumber == 0 ? title : messages[textNumber - 1];
    }
};

using IndexedConversationPtr = std::shared_ptr<const IndexedConversation>;

// The whole history at one moment; copying it is cheap (implicitly shared).
struct SearchSnapshot {
    QHash<QString, IndexedConversationPtr> conversations;
    SearchVocabulary vocabulary;
};

// The folded history, built once and kept in step with the history by the owner of the conversations.
// Lives on one thread (the user-interface thread); hand snapshot() to the worker.
class SearchIndex {
public:
    // Without a reader, a reply is searched and quoted as stored, markup included.
    explicit SearchIndex(ReplyReader readReply = nullptr) : m_readReply(readReply) {}

    ReplyReader replyReader() const { return m_readReply; }
    // Keeps the reader.
    void clear();
    // Indexes a conversation anew (a new or renamed conversation, a reloaded history).
    void upsert(const Conversation& conversation);
    // Sets message `index` of a conversation already indexed: appends when `index` is the message count,
    // replaces otherwise (a reply growing as it arrives). Unknown ids and indexes past the end are ignored.
    void setMessage(const QString& conversationId, int index, const ChatMessage& message,
                    Timestamp updatedAt);
    // Drops the messages from `index` on.
    void truncate(const QString& conversationId, int index);
    void remove(const QString& conversationId);

    int size() const { return int(m_snapshot.conversations.size()); }
    SearchSnapshot snapshot() const { return m_snapshot; }

private:
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    struct ViewEqual {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
    };

    int wordId(QStringView word);
    void indexWords(IndexedConversation& conversation);
    IndexedText indexMessage(const ChatMessage& message) const;

    ReplyReader m_readReply = nullptr;
    SearchSnapshot m_snapshot;
    std::unordered_map<std::u16string, int, ViewHash, ViewEqual> m_wordIds;
};

IndexedText indexText(const QString& source);

// The runs of letters and digits of a folded word: the parts the vocabulary can rule out.
QStringList wordParts(QStringView foldedWord);

} // namespace noravi
