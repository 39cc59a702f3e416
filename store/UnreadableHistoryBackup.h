#pragma once

#include <QString>
#include <string>

namespace noravi {

// Keeps a stored history that could not be read as unreadable-history-<microseconds>.json in `folder`,
// so the next save cannot destroy the student's only copy. A text identical to the newest kept copy is
// not written again. Returns the path written, or an empty string.
QString keepUnreadableHistory(const QString& folder, const std::string& storedText);

// The same for any stored value, as <prefix>-<microseconds>.json.
QString keepUnreadableValue(const QString& folder, const QString& prefix, const std::string& storedText);

} // namespace noravi
