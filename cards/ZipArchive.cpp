/*
 * Builds a zip archive in memory. Each member's header, name and data go to the output while its
 * directory record gathers in a second buffer, which is appended at the end, followed by the
 * closing record. Sizes and offsets are checked against the format's 16- and 32-bit fields before
 * they are narrowed.
 */
#include "cards/ZipArchive.h"

#include <QtEndian>
#include <array>
#include <limits>

namespace noravi {

namespace {

// Entry n is the remainder after eight shifts of byte n, low bit first. For 128, seven plain
// shifts leave 1, and the eighth gives 0xEDB88320.
constexpr std::array<quint32, 256> crcTable() {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void put16(QByteArray& out, quint32 value) {
    char bytes[2];
    qToLittleEndian(quint16(value), bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// 1980-01-01 00:00 in MS-DOS form: the members carry no meaningful date, and a fixed one keeps the
// archive the same for the same contents.
constexpr quint32 dosTime = 0;
// Years since 1980 from bit 9, month from bit 5, then day: 0, 1, 1 gives 33.
constexpr quint32 dosDate = (0 << 9) | (1 << 5) | 1;
constexpr quint32 utf8Names = 0x0800;

} // namespace

// Starting and ending inverted makes the checksum of empty data 0.
quint32 zipCrc32(const QByteArray& data) {
    static constexpr std::array<quint32, 256> table = crcTable();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::optional<QByteArray> zipArchive(const QList<ZipEntry>& entries) {
    constexpr qint64 limit = std::numeric_limits<quint32>::max();
    // 65,535 itself is refused, since that count marks the 64-bit form.
    if (entries.size() >= 0xFFFF)
        return std::nullopt;
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        if (entry.data.size() >= limit || name.size() > 0xFFFF || out.size() >= limit)
            return std::nullopt;
        const quint32 crc = zipCrc32(entry.data);
        const auto size = quint32(entry.data.size());
        // Taken before the header is written, so it points at the header's start. After a first
        // member with a 5-byte name and 10 bytes of data, the next offset is 30 + 5 + 10 = 45.
        const auto offset = quint32(out.size());

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, utf8Names);
        put16(out, 0); // stored
        put16(out, dosTime);
        put16(out, dosDate);
        put32(out, crc);
        // Compressed and plain size are the same for stored data.
        put32(out, size);
        put32(out, size);
        put16(out, quint32(name.size()));
        put16(out, 0);
        out += name;
        out += entry.data;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, utf8Names);
        put16(directory, 0);
        put16(directory, dosTime);
        put16(directory, dosDate);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, quint32(name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += name;
    }
    // Bounds both the directory's size and its offset, written below as 32-bit values.
    if (qint64(out.size()) + directory.size() >= limit)
        return std::nullopt;
    const auto directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace noravi
