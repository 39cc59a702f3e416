#pragma once

#include "store/ChatRecords.h"

#include <QString>
#include <QStringList>

namespace noravi {

// What the card editor opens with for a reply.
struct CardDraft {
    QString front;
    QString back;
    QStringList tags;
    QString conversationId;
};

// The draft for reply `replyIndex` of `conversation`: the front is the student's message the reply answers
// (the nearest one before it), the back the reply or `selection` when it is not blank, the tag the
// conversation's title. An index that is not a reply gives an empty draft.
CardDraft cardDraftFor(const Conversation& conversation, int replyIndex, const QString& selection = {});

} // namespace noravi
