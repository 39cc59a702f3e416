#pragma once

#include <QString>
#include <optional>

namespace noravi::crash {

// What the sqlite3 command-line program says of a preference store file, read independently of the
// program's own SQLite code.
struct StoreFileInspection {
    bool ran = false;  // false: sqlite3 could not be run or did not finish
    QString integrity; // the output of PRAGMA integrity_check, "ok" for a sound file
    // "<storage class> <JSON type>" of the stored history, "text array" for a sound one; none when
    // nothing is stored under its key or when the value is not JSON (then `errors` says so).
    std::optional<QString> history;
    QString errors; // sqlite3's standard error
};

StoreFileInspection inspectStoreFile(const QString& path);

} // namespace noravi::crash
