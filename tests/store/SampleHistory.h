#pragma once

// A large history for the readers' tests: quotes, accents, emoji, formulas and tabs in every message.

#include "store/ChatRecords.h"

#include <vector>

namespace noravi::testing {

// `count` conversations of `messages` replies each, about `replyLength` characters per reply.
inline std::vector<Conversation> largeHistory(int count, int messages, int replyLength = 900) {
    std::vector<Conversation> history;
    for (int c = 0; c < count; ++c) {
        Conversation conversation;
        conversation.id = QString::number(1735700000000000 + c);
        conversation.title = QStringLiteral("Consulta %1: \"potasio\" y ñandú 😀").arg(c);
        conversation.createdAt = Timestamp(1735700000000000 + c);
        conversation.updatedAt = Timestamp(1735700000000000 + (c * 7919) % count * 1000);
        for (int m = 0; m < messages; ++m)
            conversation.messages.append(
                {QStringLiteral("## Respuesta %1\n\n$$E = \\frac{RT}{zF}$$\t").arg(m) +
                     QString(replyLength, QChar(u'á' + m % 3)),
                 m % 2 == 0, std::nullopt, std::nullopt, std::nullopt});
        history.push_back(std::move(conversation));
    }
    return history;
}

} // namespace noravi::testing
