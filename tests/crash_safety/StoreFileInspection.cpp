/*
 * Feeds two SQL statements to the sqlite3 program through its standard input and sorts the output
 * into the integrity result, the kind of the stored history and the errors.
 */
#include "crash_safety/StoreFileInspection.h"

#include <QProcess>

namespace noravi::crash {

StoreFileInspection inspectStoreFile(const QString& path) {
    StoreFileInspection inspection;
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    if (!sqlite.waitForStarted(10'000))
        return inspection;
    // json_type parses the value and fails with "malformed JSON" on standard error when it is not JSON.
    sqlite.write("PRAGMA integrity_check;\n"
                 "SELECT 'history ' || typeof(value) || ' ' || json_type(value) FROM preferences"
                 " WHERE key = 'noravi_conversations_v2';\n");
    // The end of input is what makes sqlite3 exit; without it the wait below would run into its
    // time limit.
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(60'000) || sqlite.exitStatus() != QProcess::NormalExit)
        return inspection;
    // A non-zero exit code still counts as having run, since NormalExit only rules out a crash.
    inspection.ran = true;
    inspection.errors = QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    QStringList integrity;
    for (const QString& line : QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n')) {
        // The "history " prefix, 8 characters long, tells the second statement's row from the
        // integrity lines.
        if (line.startsWith(QLatin1String("history ")))
            inspection.history = line.mid(8).trimmed();
        else if (!line.isEmpty())
            integrity << line;
    }
    inspection.integrity = integrity.join(u'\n');
    return inspection;
}

} // namespace noravi::crash
