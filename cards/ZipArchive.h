#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace noravi {

// One member of a zip archive.
struct ZipEntry {
    QString name;
    QByteArray data;
};

// A zip archive of `entries`, stored without compression (every zip reader takes that), names in UTF-8.
// Nothing when a member or the whole would need the 64-bit form (4 GiB or 65,535 members).
std::optional<QByteArray> zipArchive(const QList<ZipEntry>& entries);

// The CRC-32 a zip member carries (IEEE 802.3 polynomial, reflected).
quint32 zipCrc32(const QByteArray& data);

} // namespace noravi
