#pragma once

#include <QString>

namespace noravi {

// The title of a conversation made from its first text: white space collapsed to single spaces, at most
// 40 UTF-16 code units, longer texts cut and ended with "…"; an empty text gives "Nueva conversación".
QString generateTitle(const QString& text);

} // namespace noravi
