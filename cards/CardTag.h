#pragma once

#include <QString>

namespace noravi {

// A conversation's title as an Anki tag: Anki splits tags at white space (and the card editor at commas),
// so each run of them becomes one "_"; characters Anki gives a meaning in tags ('"', and "::" which nests
// tags) are dropped or flattened. Empty when nothing is left.
QString tagFromTitle(const QString& title);

} // namespace noravi
