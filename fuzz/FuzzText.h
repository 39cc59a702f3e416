#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace noravi::fuzz {

// The fuzzer's bytes as reply text. Replies arrive as UTF-8, but the typed reveal cuts them at any UTF-16
// unit, so a text may also hold lone surrogates: input that starts with the UTF-16LE byte order mark is
// taken as raw UTF-16 units to reach those.
inline QString replyText(const std::uint8_t* data, std::size_t size) {
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        QString text((qsizetype(size) - 2) / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(data[2 + 2 * i] | data[3 + 2 * i] << 8));
        return text;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace noravi::fuzz
