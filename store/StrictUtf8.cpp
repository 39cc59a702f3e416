#include "store/StrictUtf8.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace noravi {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::optional<QString> stringFromStrictUtf8(std::string_view utf8) {
    // Never more UTF-16 units than bytes; the surplus is cut at the end, as QString::fromUtf8 does.
    QString result(qsizetype(utf8.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(result.data());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    // A byte order mark at the start is dropped, as QString::fromUtf8 drops it: texts read before this
    // reader existed lost it the same way.
    if (utf8.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    while (p < end) {
#if defined(__SSE2__) || defined(_M_X64)
        // Runs of ASCII, sixteen bytes at a time; a block is widened whole and kept up to its first
        // other byte (there is room: never more units written than bytes read).
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            const int other = _mm_movemask_epi8(bytes);
            if (other == 0) {
                p += 16;
                out += 16;
                continue;
            }
            const int ascii = std::countr_zero(unsigned(other));
            p += ascii;
            out += ascii;
            break;
        }
        if (p == end)
            break;
#endif
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *out++ = lead;
            ++p;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (end - p < 2 || !isContinuation(p[1]))
                return std::nullopt;
            *out++ = char16_t(((lead & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            if (end - p < 3 || !isContinuation(p[1]) || !isContinuation(p[2]) ||
                (lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] > 0x9F))
                return std::nullopt;
            *out++ = char16_t(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            if (end - p < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3]) ||
                (lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] > 0x8F))
                return std::nullopt;
            const char32_t code =
                ((lead & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            p += 4;
        } else {
            return std::nullopt;
        }
    }
    result.truncate(qsizetype(out - reinterpret_cast<char16_t*>(result.data())));
    return result;
}

} // namespace noravi
