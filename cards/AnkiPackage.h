#pragma once

#include "cards/Card.h"
#include "render/export/ExportFile.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace noravi {

// The deck and note type every export goes into. Their ids are fixed, so that importing again adds to the
// same deck and note type instead of making copies.
inline const QString ankiDeckName = QStringLiteral("Noravi IA");
inline const QString ankiNoteTypeName = QStringLiteral("Noravi IA: Frente y dorso");
constexpr qint64 ankiDeckId = 1735689600001;
constexpr qint64 ankiNoteTypeId = 1735689600002;

// An Anki package (.apkg): a zip holding "collection.anki2", an SQLite collection in Anki's schema 11
// with one note of a front-and-back type per card in the deck "Noravi IA" (the fields as ankiFieldHtml
// writes them, the tags), and an empty "media" list. Notes take their guid from the card's id, so a card
// imported twice is recognised. Nothing when SQLite fails; `why` then says what it reported.
std::optional<QByteArray> ankiPackage(const std::vector<Card>& cards, Timestamp now, QString* why = nullptr);

// What a failed export of the cards tells the student stays safe.
inline const QString cardsKeptNote = QStringLiteral("Las tarjetas siguen guardadas");

// The cards oldest first, the order in which both exports write them (and Anki shows new cards).
std::vector<Card> inCreationOrder(std::vector<Card> cards);

// Writes ankiPackage at `path` as a whole or not at all.
ExportResult writeAnkiPackage(const std::vector<Card>& cards, const QString& path);

// Anki's checksum of a note's sort field: the first 8 hex digits of the SHA-1 of its text without HTML.
qint64 ankiFieldChecksum(const QString& fieldText);

// A field's text without HTML tags, as Anki keeps it for sorting and duplicates.
QString ankiStripHtml(const QString& html);

} // namespace noravi
