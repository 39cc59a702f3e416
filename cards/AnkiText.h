#pragma once

#include "cards/Card.h"
#include "render/export/ExportFile.h"

#include <QByteArray>
#include <vector>

namespace noravi {

// The cards as a text file Anki imports: its header lines (tab separator, HTML fields, the deck "Noravi
// IA", tags in the third column), then one line per card: front, back and tags separated
// by tabs, the fields as ankiFieldHtml writes them (no tab or line break inside a field), UTF-8.
QByteArray ankiText(const std::vector<Card>& cards);

// Writes ankiText at `path` as a whole or not at all.
ExportResult writeAnkiText(const std::vector<Card>& cards, const QString& path);

} // namespace noravi
