#pragma once

#include "store/ChatRecords.h"
#include "store/search/TextFolding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace noravi {

// One searchable text (a title or a message): what it shows and what search compares.
struct IndexedText {
    QString source;
    FoldedText folded;
};

// A conversation as search sees it. Immutable once built: changes make a new one, so a query running on a
// worker thread keeps reading the version it started with.
struct IndexedConversation {
    QString id;
    Timestamp updatedAt;
    IndexedText title;
    QList<IndexedText> messages;
    // Every distinct word (run of letters and digits) of the folded texts, each preceded by a NUL: one
    // look-up in it rules out most conversations without reading their messages.
    QString vocabulary;
};

using IndexedConversationPtr = std::shared_ptr<const IndexedConversation>;

// The whole history at one moment; copying it is cheap (implicitly shared).
using SearchSnapshot = QHash<QString, IndexedConversationPtr>;

// The folded history, built once and kept in step with the history by the owner of the conversations.
// Lives on the user-interface thread; hand snapshot() to the worker.
class SearchIndex {
public:
    void clear();
    // Indexes a conversation anew (a new or renamed conversation, a reloaded history).
    void upsert(const Conversation& conversation);
    // Sets message `index` of a conversation already indexed: appends when `index` is the message count,
    // replaces otherwise (a reply growing as it arrives). Unknown ids and indexes past the end are ignored.
    void setMessage(const QString& conversationId, int index, const ChatMessage& message,
                    Timestamp updatedAt);
    // Drops the messages from `index` on (a message deleted with what followed it).
    void truncate(const QString& conversationId, int index);
    void remove(const QString& conversationId);

    int size() const { return int(m_conversations.size()); }
    SearchSnapshot snapshot() const { return m_conversations; }

private:
    SearchSnapshot m_conversations;
};

IndexedText indexText(const QString& source);
IndexedConversationPtr indexConversation(const Conversation& conversation);

// The runs of letters and digits of a folded word, the parts the vocabulary can rule out.
QStringList wordParts(QStringView foldedWord);

} // namespace noravi
