// Holds an exclusive lock on an SQLite file, as another program might, until its standard input closes.
//
//   store_lock_holder <file> [--writers-only]
//
// Keeps readers out as well, unless --writers-only (a write transaction left open, which is all that
// another program can take while this one has the file open). Prints "held" once the lock is taken.
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

int main(int argc, char* argv[]) {
    const bool writersOnly = argc == 3 && std::strcmp(argv[2], "--writers-only") == 0;
    if (argc != 2 && !writersOnly) {
        std::fputs("usage: store_lock_holder <file> [--writers-only]\n", stderr);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK)
        return 1;
    // Exclusive locking mode keeps readers out, in a write-ahead log too.
    const char* take = writersOnly ? "BEGIN IMMEDIATE;" : "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;";
    char* message = nullptr;
    if (sqlite3_exec(db, take, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", message ? message : sqlite3_errmsg(db));
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
