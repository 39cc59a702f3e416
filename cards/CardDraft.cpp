/*
 * Prepares the starting content of a card from a reply. It checks the index, searches backwards
 * for the question, then picks the back and the tag; the conversation itself is not changed.
 */
#include "cards/CardDraft.h"

#include "cards/CardTag.h"

namespace noravi {

CardDraft cardDraftFor(const Conversation& conversation, int replyIndex, const QString& selection) {
    const QList<ChatMessage>& messages = conversation.messages;
    if (replyIndex < 0 || replyIndex >= messages.size() || messages[replyIndex].isUser)
        return {};
    CardDraft draft;
    draft.conversationId = conversation.id;
    // Replies in between are skipped: for question, reply, reply, the second reply also gets that
    // question. With no earlier question the front stays empty.
    for (int i = replyIndex - 1; i >= 0; --i) {
        if (messages[i].isUser) {
            draft.front = messages[i].text.trimmed();
            // A question made only of a file has its name as the front.
            if (draft.front.isEmpty())
                draft.front = messages[i].attachmentName.value_or(QString());
            break;
        }
    }
    draft.back = selection.trimmed().isEmpty() ? messages[replyIndex].text.trimmed() : selection.trimmed();
    if (const QString tag = tagFromTitle(conversation.title); !tag.isEmpty())
        draft.tags = QStringList{tag};
    return draft;
}

} // namespace noravi
