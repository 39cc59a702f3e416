#pragma once

#include "store/ChatRecords.h"

#include <QString>
#include <QTimeZone>

namespace noravi {

// Who wrote a message, as an export names it.
QString exportAuthor(const ChatMessage& message);

// The date an export shows ("14 de marzo de 2025, 09:26"): when the conversation was started.
QString exportDate(const Conversation& conversation, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The conversation as Markdown notes: its title, its date, then each message under who wrote it, with the
// text exactly as stored (a reply's markup and its TeX between dollar signs included) and the attached
// file named.
QString conversationMarkdown(const Conversation& conversation,
                             const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace noravi
