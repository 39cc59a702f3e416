/*
 * Writes a stored value to a file of its own, named by the current time, unless the newest file
 * with that prefix already holds the same bytes. An empty result means either a duplicate or a
 * failure.
 */
#include "store/UnreadableHistoryBackup.h"

#include "store/Timestamp.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace noravi {

QString keepUnreadableHistory(const QString& folder, const std::string& storedText) {
    return keepUnreadableValue(folder, QStringLiteral("unreadable-history"), storedText);
}

QString keepUnreadableValue(const QString& folder, const QString& prefix, const std::string& storedText) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    // Sorting by name puts the newest last as long as the microsecond counts have equally many
    // digits.
    const QStringList kept = dir.entryList({prefix + QStringLiteral("-*.json")}, QDir::Files, QDir::Name);
    if (!kept.isEmpty()) {
        QFile newest(dir.filePath(kept.last()));
        if (newest.size() == qint64(storedText.size()) && newest.open(QIODevice::ReadOnly) &&
            newest.readAll() == QByteArray::fromRawData(storedText.data(), qsizetype(storedText.size())))
            return {};
    }
    const QString path =
        dir.filePath(QStringLiteral("%1-%2.json").arg(prefix).arg(Timestamp::now().microsSinceEpoch()));
    // The target name appears only on commit, so a failed write leaves no partial copy.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(storedText.data(), qint64(storedText.size())) < 0 ||
        !file.commit())
        return {};
    return path;
}

} // namespace noravi
