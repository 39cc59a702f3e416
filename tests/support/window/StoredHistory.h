#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace noravi::testing {

// The history as the preference store of that data folder holds it on disk; null when nothing is stored.
nlohmann::json storedHistory(const QString& dataFolder);

} // namespace noravi::testing
