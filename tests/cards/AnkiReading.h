/*
 * Opens an exported .apkg and returns its contents as plain values. The unzip program tests, lists
 * and extracts the archive into memory, the collection goes to a temporary file, and SQL queries
 * on that file fill a ReadPackage. A failure does not throw: readPackage returns early with what
 * it has, so zipOk and integrity tell a caller how far the reading came.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <vector>

namespace noravi::test {

// One note of an exported collection as SQLite gives it back.
struct ReadNote {
    QString guid;
    QStringList fields; // split at Anki's field separator, 0x1f
    QString tags;
    qint64 modelId = 0;
    qint64 checksum = 0;
    QString sortField;
};

// What an .apkg holds, read with unzip (which checks every member's CRC) and SQLite, not with the writer's
// own code.
struct ReadPackage {
    bool zipOk = false;
    QStringList members;
    QByteArray media;
    std::vector<ReadNote> notes;
    int cardCount = 0;
    QStringList cardDecks; // each card's deck id
    QString decks;         // col.decks JSON
    QString models;        // col.models JSON
    QString integrity;
};

// Output comes back even when the run failed, so it means something only with ok set. Warnings of
// unzip exit non-zero and count as failure.
inline QByteArray runUnzip(const QStringList& arguments, bool* ok) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), arguments);
    *ok = unzip.waitForFinished(30000) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
    return unzip.readAllStandardOutput();
}

// Passing the byte count keeps text after an embedded zero. A NULL column gives an empty string.
inline QString columnText(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

inline ReadPackage readPackage(const QString& path) {
    ReadPackage read;
    bool tested = false;
    runUnzip({QStringLiteral("-tqq"), path}, &tested);
    bool listed = false;
    const QByteArray list = runUnzip({QStringLiteral("-Z1"), path}, &listed);
    read.members = QString::fromUtf8(list).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    bool extracted = false;
    const QByteArray collection =
        runUnzip({QStringLiteral("-p"), path, QStringLiteral("collection.anki2")}, &extracted);
    bool mediaRead = false;
    read.media = runUnzip({QStringLiteral("-p"), path, QStringLiteral("media")}, &mediaRead);
    read.zipOk = tested && listed && extracted && mediaRead;
    if (!read.zipOk)
        return read;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("collection.anki2"));
    {
        // The inner scope closes the file, and so flushes it, before SQLite opens it by path.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(collection) != collection.size())
            return read;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle that must be released; closing null does
        // nothing.
        sqlite3_close(db);
        return read;
    }
    // SQL that fails to prepare leaves its part of the result at the defaults; finalize accepts
    // the null statement.
    const auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                row(statement);
        sqlite3_finalize(statement);
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { read.integrity = columnText(s, 0); });
    // Ordered by id so that tests can address notes by position.
    each("SELECT guid, flds, tags, mid, csum, sfld FROM notes ORDER BY id", [&](sqlite3_stmt* s) {
        read.notes.push_back({columnText(s, 0), columnText(s, 1).split(QChar(0x1f)), columnText(s, 2),
                              sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 4), columnText(s, 5)});
    });
    each("SELECT did FROM cards", [&](sqlite3_stmt* s) {
        ++read.cardCount;
        read.cardDecks.append(columnText(s, 0));
    });
    each("SELECT decks, models FROM col", [&](sqlite3_stmt* s) {
        read.decks = columnText(s, 0);
        read.models = columnText(s, 1);
    });
    sqlite3_close(db);
    return read;
}

} // namespace noravi::test
