#pragma once

#include "store/ChatRecords.h"

#include <QList>

namespace noravi::bench {

// A stored study conversation of `count` messages, the student and the assistant taking turns. Every
// reply has a heading, bold text, bullet and numbered items and an inline formula of its own; every third
// one also a displayed formula. No two replies share a formula, and conversations of different seeds
// share none either, so opening one takes nothing from a cache.
QList<ChatMessage> storedStudyConversation(int count, int seed = 0);

} // namespace noravi::bench
