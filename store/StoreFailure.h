#pragma once

#include <QString>

namespace noravi {

// Why the preference store could not be opened or written, in the terms the student can act on.
enum class StoreFailure {
    None,
    DiskFull,
    Locked,   // another program holds the file
    ReadOnly, // the folder or the file cannot be written
    Damaged,  // the file is not a database, or a damaged one
    Folder,   // a folder stands where the file should be
    Other,
};

// From SQLite's result code and the system's error number behind it (errno, or GetLastError on Windows).
StoreFailure storeFailureFrom(int sqliteResult, int systemError);

// The notice for a history that could not be saved, or, with `reading`, not opened at start. `detail` is
// the store's own description, for a failure of no known kind.
QString storeFailureNotice(StoreFailure failure, bool reading, const QString& detail = {});

// Told once, when a damaged file was set aside and a new one made in its place.
QString damagedStoreReplacedNotice();

} // namespace noravi
