#pragma once

struct sqlite3;

namespace noravi {

// The name of an SQLite VFS that wraps the default one and, while a connection's mapped reads are on,
// copies the main database file's pages from a small window of the file mapped in memory, moved along as
// the reads go, instead of one read() each. The pages of a large value then cost no system call each and
// only the window counts as the process's memory; the file itself is the same. The trade-off of any
// mapping: a disk failing during such a read ends the process (SIGBUS) instead of failing the read.
const char* mappedReadVfs();

// The system's error number of the last write, truncation, sync or shared-memory mapping that failed
// on this thread through the VFS, cleared by the call; 0 when none failed (and on Windows, where the VFS
// is SQLite's own). SQLite's own record of it is often replaced before it can be asked.
int takeFailedWriteError();

// Switches the mapped reads of `db`'s main file on or off; false when `db` was not opened with the VFS.
bool setMappedReads(sqlite3* db, bool on);

} // namespace noravi
