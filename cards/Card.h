#pragma once

#include "store/Timestamp.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace noravi {

// One flash card made from a reply: the question on the front, the reply (or part of it) on the back, both
// in the reply's markup with TeX between dollar signs.
struct Card {
    QString id;
    QString front;
    QString back;
    QStringList tags;
    QString conversationId;
    Timestamp createdAt;
    Timestamp updatedAt;

    bool operator==(const Card&) const = default;
};

// The stored form under noravi_cards_v1: a JSON list of objects with the keys id, front, back, tags,
// conversationId, createdAt and updatedAt (local ISO time, as the history's dates).
std::string encodeCards(const std::vector<Card>& cards);

// The cards of a stored value. Elements that are not objects or have no id are skipped; missing texts are
// empty. Nothing when the value is not JSON or not a list, so that the caller can keep it aside.
std::optional<std::vector<Card>> decodeCards(const std::string& stored);

} // namespace noravi
