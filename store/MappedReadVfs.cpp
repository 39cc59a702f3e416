/*
 * Wraps SQLite's default VFS: each open file pairs a wrapper object with the real file's object,
 * and calls pass through to the latter. Mapped reads stay off until setMappedReads sends a private
 * opcode through sqlite3_file_control to xFileControl, which opens the file a second time for
 * mapping. From then on xRead copies from a sliding window where it can and falls back to the real
 * read otherwise. Calls wrapped in noted() keep errno in a thread-local value, which
 * takeFailedWriteError hands out once.
 */
#include "store/MappedReadVfs.h"

#include <QtGlobal>
#include <sqlite3.h>

// Windows keeps SQLite's own reads (one system call a page); the window is a POSIX mapping.
#ifdef Q_OS_UNIX

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace noravi {

namespace {

// An opcode of our own for sqlite3_file_control, far from SQLite's.
constexpr int mappedReadsControl = 0x4E520001;
// Large enough that mapping it costs little per page, small enough not to count.
constexpr off_t windowSize = 2 << 20;

// SQLite allocates this as raw memory and knows it only as an sqlite3_file, so `base` must stay
// the first member for cast() to be valid.
struct MappedFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string path;
    bool mainDatabase;
    int fd;
    // The length noted when mapping started; reads that end past it go to the real file.
    off_t size;
    const char* window;
    off_t windowStart;
    off_t windowLength;
};

sqlite3_vfs* realVfs = nullptr;

MappedFile* cast(sqlite3_file* file) {
    return reinterpret_cast<MappedFile*>(file);
}

sqlite3_file* real(sqlite3_file* file) {
    return cast(file)->real;
}

void unmapWindow(MappedFile* f) {
    if (f->window)
        ::munmap(const_cast<char*>(f->window), std::size_t(f->windowLength));
    f->window = nullptr;
    f->windowLength = 0;
}

// May be called when nothing is mapped, since a null window and an fd of -1 are skipped.
void stopMapping(MappedFile* f) {
    unmapWindow(f);
    if (f->fd >= 0)
        ::close(f->fd);
    f->fd = -1;
}

// Stopping first means that switching on twice leaks neither descriptor nor window. After a
// failure fd is -1, which sends reads to the real file.
bool startMapping(MappedFile* f) {
    stopMapping(f);
    f->fd = ::open(f->path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (f->fd < 0 || ::fstat(f->fd, &info) != 0) {
        stopMapping(f);
        return false;
    }
    f->size = info.st_size;
    return true;
}

// Whether [offset, offset + amount) was copied from the window, moved there first if need be.
bool readMapped(MappedFile* f, void* buffer, int amount, sqlite3_int64 offset) {
    const off_t end = off_t(offset) + amount;
    if (f->fd < 0 || offset < 0 || end > f->size)
        return false;
    if (!f->window || offset < f->windowStart || end > f->windowStart + f->windowLength) {
        unmapWindow(f);
        // mmap needs an offset that is a multiple of the page size. With pages of 4096 bytes,
        // offset 10000 gives a start of 8192.
        const off_t start = off_t(offset) & ~off_t(::sysconf(_SC_PAGESIZE) - 1);
        // At least windowSize, more for a longer request, but never past the noted end: 1 MiB
        // before the end of the file, the window is 1 MiB long instead of 2.
        const off_t length = std::min<off_t>(std::max<off_t>(windowSize, end - start), f->size - start);
        void* map = ::mmap(nullptr, std::size_t(length), PROT_READ, MAP_SHARED | MAP_POPULATE, f->fd, start);
        // The old window is already gone and `window` is null, so the next read tries to map
        // again.
        if (map == MAP_FAILED)
            return false;
        f->window = static_cast<const char*>(map);
        f->windowStart = start;
        f->windowLength = length;
    }
    std::memcpy(buffer, f->window + (offset - f->windowStart), std::size_t(amount));
    return true;
}

// SQLite frees the memory without running destructors, so the path built in xOpen is destroyed by
// hand here.
int xClose(sqlite3_file* file) {
    MappedFile* f = cast(file);
    stopMapping(f);
    const int rc = f->real->pMethods->xClose(f->real);
    f->path.~basic_string();
    return rc;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (readMapped(cast(file), buffer, amount, offset))
        return SQLITE_OK;
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

// SQLite asks for errno only after it has unwound its failed write, by when other calls have replaced it.
thread_local int failedWriteError = 0;

// Has to wrap the real call directly, before anything else can change errno. A success leaves an
// earlier failure's number in place.
int noted(int rc) {
    if (rc != SQLITE_OK)
        failedWriteError = errno;
    return rc;
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    return noted(real(file)->pMethods->xWrite(real(file), buffer, amount, offset));
}

// Ends mapped reads altogether: later reads use the real file until the opcode switches them on
// again.
int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    // A shorter file would leave the window past its end.
    stopMapping(cast(file));
    return noted(real(file)->pMethods->xTruncate(real(file), size));
}

int xSync(sqlite3_file* file, int flags) {
    return noted(real(file)->pMethods->xSync(real(file), flags));
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return real(file)->pMethods->xFileSize(real(file), size);
}

int xLock(sqlite3_file* file, int level) {
    return real(file)->pMethods->xLock(real(file), level);
}

int xUnlock(sqlite3_file* file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
}

int xCheckReservedLock(sqlite3_file* file, int* out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}

// For the private opcode, `arg` points to an int, nonzero for on. Other opcodes belong to the real
// file.
int xFileControl(sqlite3_file* file, int op, void* arg) {
    if (op == mappedReadsControl) {
        MappedFile* f = cast(file);
        // Journals, logs and temporary files are never mapped.
        if (!f->mainDatabase)
            return SQLITE_NOTFOUND;
        if (*static_cast<int*>(arg))
            return startMapping(f) ? SQLITE_OK : SQLITE_IOERR;
        stopMapping(f);
        return SQLITE_OK;
    }
    return real(file)->pMethods->xFileControl(real(file), op, arg);
}

int xSectorSize(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}

int xDeviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return noted(real(file)->pMethods->xShmMap(real(file), region, size, extend, out));
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}

void xShmBarrier(sqlite3_file* file) {
    real(file)->pMethods->xShmBarrier(real(file));
}

int xShmUnmap(sqlite3_file* file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

// SQLite's own memory mapping stays with the real file, so a page fetched there is also given back
// there by xUnfetch.
int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return real(file)->pMethods->xFetch(real(file), offset, amount, out);
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

// The order is fixed by sqlite3_io_methods. The leading 3 is the interface version, which tells
// SQLite that the shared-memory and fetch entries are present.
const sqlite3_io_methods methods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

// Where the real file's object starts behind the wrapper, rounded up to a multiple of 16 to keep
// it aligned: a size of 100 would give 112, and 96 would stay 96.
constexpr int realOffset = int((sizeof(MappedFile) + 15) & ~std::size_t(15));

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    MappedFile* f = cast(file);
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset);
    const int rc = realVfs->xOpen(realVfs, name, f->real, flags, outFlags);
    // Null methods tell SQLite not to call xClose, so nothing that needs destroying may be built
    // before this return. With methods set, xClose follows even when rc is an error, so the
    // wrapper is completed in that case too.
    if (!f->real->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    // The real file's methods are version 3 on every platform this builds for; fewer would need
    // their own table.
    new (&f->path) std::string(name ? name : "");
    f->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) && name;
    f->fd = -1;
    f->size = 0;
    f->window = nullptr;
    f->windowStart = f->windowLength = 0;
    file->pMethods = &methods;
    return rc;
}

// SQLite keeps a pointer to this after registration, so it needs static storage.
sqlite3_vfs vfs;

} // namespace

int takeFailedWriteError() {
    return std::exchange(failedWriteError, 0);
}

// Registers on the first call only, even with several threads. The copied entries other than xOpen
// still run the default VFS's code, and the 0 keeps this VFS from becoming the default.
const char* mappedReadVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        realVfs = sqlite3_vfs_find(nullptr);
        vfs = *realVfs;
        // One allocation by SQLite has to hold both the wrapper and the real file's object.
        vfs.szOsFile = realOffset + realVfs->szOsFile;
        vfs.zName = "noravi-mapped";
        vfs.pNext = nullptr;
        vfs.xOpen = xOpen;
        sqlite3_vfs_register(&vfs, 0);
    });
    return vfs.zName;
}

// Also false when the file could not be opened a second time; reads then simply stay unmapped.
bool setMappedReads(sqlite3* db, bool on) {
    int value = on ? 1 : 0;
    return sqlite3_file_control(db, "main", mappedReadsControl, &value) == SQLITE_OK;
}

} // namespace noravi

#else

namespace noravi {

// Given a null name, sqlite3_open_v2 uses the default VFS.
const char* mappedReadVfs() {
    return nullptr;
}

bool setMappedReads(sqlite3*, bool) {
    return false;
}

int takeFailedWriteError() {
    return 0;
}

} // namespace noravi

#endif
