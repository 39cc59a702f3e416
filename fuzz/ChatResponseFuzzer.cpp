// Any status and body as a chat response. The first two bytes are the status (big-endian, signed, so 0,
// negative and out-of-range codes come up too); the rest is the body. Besides surviving every input: the
// strict UTF-8 check agrees with an independent decoder, and no reply or error text is ever taken from a
// body that is not UTF-8.

#include "exchange/ChatResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Strict UTF-8 after RFC 3629: shortest forms only, no surrogates, nothing past U+10FFFF.
bool referenceUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned lead = *p++;
        int extra;
        char32_t cp;
        if (lead < 0x80)
            continue;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += extra;
        const char32_t smallest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

// Every surrogate half has its partner: the text came from valid UTF-8.
bool wellFormed(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int status = std::int16_t(std::uint16_t(data[0] << 8 | data[1]));
    const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    const bool valid = noravi::isValidUtf8(body);
    if (valid != referenceUtf8(body))
        std::abort();

    // Called on any bytes, the object reader refuses what is not UTF-8 rather than decoding it loosely.
    const auto reply = noravi::firstJsonObjectText(body, {"reply", "response", "message"});
    if (reply && (!valid || !wellFormed(*reply)))
        std::abort();

    const noravi::ChatResponse response = noravi::readChatResponse(status, body);
    using Kind = noravi::ChatResponse::Kind;
    const bool success = status >= 200 && status <= 299;
    // A reply is kept whole whatever its length; an error detail too long to show is replaced by a line
    // that says so, still as the server's error.
    const Kind expected = !valid ? Kind::Unreadable : success ? Kind::Reply : Kind::ServerError;
    if (response.kind != expected || !wellFormed(response.text))
        std::abort();
    if (response.kind == Kind::Reply && response.text != reply.value_or(QString()))
        std::abort();
    if (response.kind == Kind::ServerError) {
        const auto detail = noravi::firstJsonObjectText(body, {"error"});
        if (detail && detail->size() <= noravi::maxErrorDetailUnits && response.text != *detail)
            std::abort();
        if (detail && detail->size() > noravi::maxErrorDetailUnits &&
            response.text.size() > noravi::maxErrorDetailUnits)
            std::abort();
    }
    return 0;
}
