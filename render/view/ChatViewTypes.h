#pragma once

class QQmlEngine;

namespace noravi {

// Registers the C++ helpers of the chat screens in module "Noravi" 1.0: the LocalFiles singleton and
// TextLineHeight. Safe to call more than once.
void registerChatViewTypes(QQmlEngine* engine);

} // namespace noravi
