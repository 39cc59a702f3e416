/*
 * Sorts a failed SQLite call into a kind of failure, then words that kind as a Spanish notice for
 * the user. The sorting weighs SQLite's result together with the system's error number, through
 * helpers whose error sets differ between Windows and other systems. Nothing is kept between
 * calls, so the caller carries the kind from one step to the other.
 */
#include "store/StoreFailure.h"

#include <cerrno>
#include <sqlite3.h>

namespace noravi {

namespace {

#ifdef Q_OS_WIN
// The Windows error numbers of the kinds told apart (winerror.h).
constexpr int accessDenied = 5;
constexpr int writeProtect = 19;
constexpr int sharingViolation = 32;
constexpr int lockViolation = 33;
constexpr int handleDiskFull = 39;
constexpr int diskFull = 112;
#endif

bool isDiskFull(int systemError) {
#ifdef Q_OS_WIN
    return systemError == diskFull || systemError == handleDiskFull;
#else
    // A file size limit refuses a write as a full disk does.
    return systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT;
#endif
}

bool isLocked(int systemError) {
#ifdef Q_OS_WIN
    return systemError == sharingViolation || systemError == lockViolation;
#else
    // Off Windows no error number counts as a lock, so Locked can come only from SQLite's own
    // result.
    Q_UNUSED(systemError);
    return false;
#endif
}

bool isReadOnly(int systemError) {
#ifdef Q_OS_WIN
    return systemError == accessDenied || systemError == writeProtect;
#else
    return systemError == EACCES || systemError == EPERM || systemError == EROFS;
#endif
}

} // namespace

StoreFailure storeFailureFrom(int sqliteResult, int systemError) {
    // Extended result codes keep their primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517,
    // becomes 5, SQLITE_BUSY.
    const int primary = sqliteResult & 0xFF;
    // Success is settled before systemError is looked at, so a leftover error number cannot turn
    // it into a failure.
    if (primary == SQLITE_OK || primary == SQLITE_DONE || primary == SQLITE_ROW)
        return StoreFailure::None;
    // The first match wins: SQLITE_CANTOPEN with EACCES passes this test and the next and ends as
    // ReadOnly, while SQLITE_BUSY with EACCES stays Locked.
    if (primary == SQLITE_FULL || isDiskFull(systemError))
        return StoreFailure::DiskFull;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || isLocked(systemError))
        return StoreFailure::Locked;
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || isReadOnly(systemError))
        return StoreFailure::ReadOnly;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return StoreFailure::Damaged;
#ifndef Q_OS_WIN
    if (systemError == EISDIR)
        return StoreFailure::Folder;
#endif
    return StoreFailure::Other;
}

QString storeFailureNotice(StoreFailure failure, bool reading, const QString& detail) {
    const QString failed = reading ? QStringLiteral("No se pudo abrir el historial")
                                   : QStringLiteral("No se pudo guardar el historial");
    switch (failure) {
    case StoreFailure::None:
        return {};
    case StoreFailure::DiskFull:
        return failed +
               QStringLiteral(": el disco está lleno. Liberá espacio y se guardará con el próximo cambio.");
    case StoreFailure::Locked:
        return failed +
               QStringLiteral(": otro programa tiene el archivo bloqueado. Se reintentará con el próximo "
                              "cambio.");
    case StoreFailure::ReadOnly:
        return failed + QStringLiteral(": la carpeta o el archivo es de solo lectura. Revisá los permisos.");
    case StoreFailure::Damaged:
        return failed + QStringLiteral(": el archivo de preferencias está dañado.");
    case StoreFailure::Folder:
        return failed + QStringLiteral(": hay una carpeta en el lugar del archivo de preferencias.");
    // Only this kind reaches the return below, which is the one place `detail` is used.
    case StoreFailure::Other:
        break;
    }
    return failed + QStringLiteral(". Detalle: ") + detail;
}

QString damagedStoreReplacedNotice() {
    return QStringLiteral(
        "El archivo de preferencias estaba dañado: se guardó una copia aparte y se creó uno nuevo.");
}

} // namespace noravi
