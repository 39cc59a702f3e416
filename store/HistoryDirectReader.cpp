/*
 * Reads the history in one pass over the text, building records without a document tree. It
 * handles the common forms and declines the rest by returning nothing, which leaves the caller to
 * use another reader; a decline says nothing about whether the text is valid JSON. A Reader moves
 * one position forward through the text, and each of its methods expects to start exactly on its
 * token and leaves the position just after it. For large texts a second Reader may work on the
 * later half in its own thread, and its records count only if the first one arrives at the same
 * boundary.
 */
#include "store/HistoryDirectReader.h"

#include "store/StrictUtf8.h"

#include <bit>
#include <cstring>
#include <exception>
#include <simdjson.h>
#include <string>
#include <thread>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace noravi {

namespace {

// Deeper values are left to the tree reader, whose own limit is far higher.
constexpr int maxDepth = 64;
// Below this size a second thread costs more than it saves.
constexpr std::size_t splitFrom = 4 << 20;

// Where a string's run of plain bytes ends: at a quote, a backslash or a control character.
const char* plainRunEnd(const char* p, const char* end) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    // Full blocks of 16 only, so the load does not pass the end; the plain loop below takes what
    // remains.
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // The unsigned minimum with 0x1F equals the byte itself only for values up to 0x1F: 0x0A
        // stays 0x0A and matches, while 0x41 becomes 0x1F and does not. Bytes from 0x80 up are
        // therefore not mistaken for control characters.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                         _mm_cmpeq_epi8(_mm_min_epu8(x, control), x));
        // Bit i of the mask stands for byte i, so the lowest set bit is the first stop: a mask of
        // 0x28 has bits 3 and 5 set and gives p + 3.
        if (const int mask = _mm_movemask_epi8(special))
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20)
            return p;
    }
    return end;
}

// Keys are short and almost always ASCII: a plain loop settles them without the call.
bool isUtf8(std::string_view s) {
    if (s.size() <= 32) {
        // Collects the bits of the whole key; the top bit ends up set exactly when some byte is
        // not ASCII.
        unsigned char any = 0;
        for (const char c : s)
            any |= static_cast<unsigned char>(c);
        if (any < 0x80)
            return true;
    }
    return simdjson::validate_utf8(s.data(), s.size());
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Packs a code point into one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 |
// 0x02 and 0x80 | 0x2C give E2 82 AC. Surrogates do not reach this point, since readEscape joins
// or declines them.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// An absent, null or unparsable time becomes the present moment instead of declining the text.
Timestamp timestampOr(const std::optional<QString>& text) {
    if (text)
        if (const auto parsed = Timestamp::parse(*text))
            return *parsed;
    return Timestamp::now();
}

// Every function returns false to decline; the position is then of no further use.
class Reader {
public:
    // Only the two pointers are kept, so the text must outlive the reader and the views it hands
    // out.
    Reader(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    // The whole text. With `split`, stops where an element of the top-level array begins exactly there
    // and says so in `reachedSplit`.
    bool readDocument(std::vector<Conversation>& out, const char* split, bool& reachedSplit) {
        skipSpace();
        if (!eat('['))
            return false;
        skipSpace();
        if (eat(']'))
            return atEnd();
        return readElements(out, split, reachedSplit);
    }

    // Elements of the top-level array from the start of one to the end of the text.
    bool readElements(std::vector<Conversation>& out, const char* split, bool& reachedSplit) {
        for (;;) {
            // Tested only where an element of the top-level array may start. A split that lies
            // inside a nested value is stepped over and leaves reachedSplit false.
            if (m_p == split) {
                reachedSplit = true;
                return true;
            }
            if (peek('{')) {
                Conversation c;
                if (!readConversation(c))
                    return false;
                // A conversation without an id is dropped, as in the tree reader, but its text
                // still had to parse.
                if (!c.id.isEmpty())
                    out.push_back(std::move(c));
            } else if (!skipValue(1)) {
                return false;
            }
            skipSpace();
            // After a comma the loop expects another element, so "[1,]" is declined when the
            // bracket is met as a value.
            if (eat(',')) {
                skipSpace();
                continue;
            }
            return eat(']') && atEnd();
        }
    }

private:
    bool atEnd() {
        // White space may follow the closing bracket; any other byte declines the text.
        skipSpace();
        return m_p == m_end;
    }

    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool peek(char c) const { return m_p < m_end && *m_p == c; }

    bool eat(char c) {
        if (!peek(c))
            return false;
        ++m_p;
        return true;
    }

    bool readLiteral(std::string_view word) {
        // What follows the word is not looked at here: in "truex" the caller fails on the "x",
        // where it needs a comma or a closing bracket.
        if (std::size_t(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
            return false;
        m_p += word.size();
        return true;
    }

    // The string's content as UTF-8, checked unless `check` is false: a view of the text itself when it
    // holds no escape.
    bool readString(std::string_view& out, bool check = true) {
        if (!eat('"'))
            return false;
        const char* start = m_p;
        const char* stop = plainRunEnd(m_p, m_end);
        // The quote ends the first run, so there is no escape and the view can point into the text
        // without a copy.
        if (stop < m_end && *stop == '"') {
            out = std::string_view(start, std::size_t(stop - start));
            m_p = stop + 1;
            return !check || isUtf8(out);
        }
        // From here the result lives in m_scratch, so the view holds only until another string
        // with an escape is read. The loop appends a plain run, then one decoded escape, until the
        // closing quote.
        m_scratch.clear();
        for (;;) {
            m_scratch.append(start, stop);
            if (stop == m_end || *stop != '\\') {
                if (stop == m_end || *stop != '"')
                    return false; // cut short, or a raw control character
                m_p = stop + 1;
                break;
            }
            m_p = stop + 1;
            if (!readEscape())
                return false;
            start = m_p;
            stop = plainRunEnd(m_p, m_end);
        }
        // Escapes decode to whole characters, so the raw runs are valid exactly when the result is.
        out = m_scratch;
        return !check || isUtf8(out);
    }

    bool readHex4(char32_t& code) {
        // The position moves only once all four digits are read. "00e9" gives 14 * 16 + 9 = 233.
        if (m_end - m_p < 4)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(m_p[i]);
            if (h < 0)
                return false;
            code = code * 16 + char32_t(h);
        }
        m_p += 4;
        return true;
    }

    bool readEscape() {
        // The position is already past the backslash; a text that ends there is declined.
        if (m_p == m_end)
            return false;
        const char c = *m_p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            m_scratch += c;
            return true;
        case 'b':
            m_scratch += '\b';
            return true;
        case 'f':
            m_scratch += '\f';
            return true;
        case 'n':
            m_scratch += '\n';
            return true;
        case 'r':
            m_scratch += '\r';
            return true;
        case 't':
            m_scratch += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        char32_t code;
        // A low surrogate cannot come first, and a high one must be followed directly by an
        // escaped low one. Without this, half a character would be written as invalid UTF-8.
        if (!readHex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            char32_t low;
            if (!readLiteral("\\u") || !readHex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(m_scratch, code);
        return true;
    }

    // A number as JSON's grammar has it; `plainInteger` when its digits are its text form.
    bool readNumber(std::string_view& token, bool& plainInteger) {
        const char* start = m_p;
        const bool negative = eat('-');
        if (m_p == m_end || !isDigit(*m_p))
            return false;
        // Taken after the sign, so the minus is not counted among the digits.
        const char* digits = m_p;
        // A leading zero stands alone. Of "012" only "0" is read, and the caller then declines at
        // the "1".
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        const std::size_t integerDigits = std::size_t(m_p - digits);
        bool integral = true;
        if (eat('.')) {
            integral = false;
            if (!readDigits())
                return false;
        }
        if (peek('e') || peek('E')) {
            integral = false;
            ++m_p;
            // Takes one sign at most; a second one is left for readDigits, which then finds no
            // digit and fails.
            if (!eat('+'))
                eat('-');
            if (!readDigits())
                return false;
        }
        token = std::string_view(start, std::size_t(m_p - start));
        // Longer integers may not fit 64 bits; "-0" is not its own text form.
        plainInteger = integral && integerDigits <= 18 && !(negative && *digits == '0');
        return true;
    }

    bool readDigits() {
        const char* start = m_p;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
        // At least one digit is required, which rules out "1." and "1e".
        return m_p != start;
    }

    // Checks the value's grammar and UTF-8 although the value is thrown away, so malformed text
    // declines even in unknown fields. `depth` is the level of the container around the value; an
    // object or array found here is one deeper.
    bool skipValue(int depth) {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return readObject(depth + 1, [this, depth](std::string_view) { return skipValue(depth + 1); });
        case '[':
            return readArray(depth + 1, [this, depth] { return skipValue(depth + 1); });
        case '"': {
            std::string_view s;
            return readString(s);
        }
        case 't':
            return readLiteral("true");
        case 'f':
            return readLiteral("false");
        case 'n':
            return readLiteral("null");
        // Anything else has to be a number, so a stray bracket or letter fails here.
        default: {
            std::string_view token;
            bool plain;
            return readNumber(token, plain);
        }
        }
    }

    // `onField(key)` reads the value after the colon; `key` is only valid until then.
    template <typename OnField> bool readObject(int depth, OnField onField) {
        // `depth` is the object's own level, with the top-level array as 1. The limit also bounds
        // the recursion, so deeply nested text is declined before it can exhaust the stack.
        if (depth > maxDepth || !eat('{'))
            return false;
        skipSpace();
        if (eat('}'))
            return true;
        for (;;) {
            std::string_view key;
            if (!readString(key))
                return false;
            skipSpace();
            if (!eat(':'))
                return false;
            skipSpace();
            // The callback must consume exactly one value, whether or not it wants the key;
            // otherwise the comma or brace is not found where it is expected.
            if (!onField(key))
                return false;
            skipSpace();
            if (eat(',')) {
                skipSpace();
                continue;
            }
            return eat('}');
        }
    }

    template <typename OnElement> bool readArray(int depth, OnElement onElement) {
        if (depth > maxDepth || !eat('['))
            return false;
        skipSpace();
        if (eat(']'))
            return true;
        for (;;) {
            if (!onElement())
                return false;
            skipSpace();
            if (eat(',')) {
                skipSpace();
                continue;
            }
            return eat(']');
        }
    }

    // A value where a text is expected, as the tree reader gives it: strings, integers and booleans as
    // text, null as none. Anything else declines.
    bool readTextForm(std::optional<QString>& out) {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"': {
            std::string_view s;
            // UTF-8 is not checked here because stringFromStrictUtf8 converts the bytes next, and
            // no result from it declines the text.
            if (!readString(s, false))
                return false;
            out = stringFromStrictUtf8(s);
            return out.has_value();
        }
        case 'n':
            // Null counts as read, with no value, so the caller's fallback applies.
            out.reset();
            return readLiteral("null");
        case 't':
            out = QStringLiteral("true");
            return readLiteral("true");
        case 'f':
            out = QStringLiteral("false");
            return readLiteral("false");
        default: {
            std::string_view token;
            bool plain;
            // Reals and integers of more than 18 digits decline the whole text, since their text
            // form may differ from the digits as written. Arrays and objects also end up here and
            // fail as numbers.
            if (!readNumber(token, plain) || !plain)
                return false;
            out = QString::fromLatin1(token.data(), qsizetype(token.size()));
            return true;
        }
        }
    }

    // Fields met again after their first occurrence are skipped: the tree reader takes the first.
    bool readMessage(ChatMessage& m, int depth) {
        bool seen[5] = {};
        // Marks the field and is true only the first time. It stands after the key comparison, so
        // a repeated key falls through to the skipValue at the end.
        const auto first = [&seen](int field) { return !std::exchange(seen[field], true); };
        return readObject(depth, [&](std::string_view key) {
            if (key == "text" && first(0)) {
                std::optional<QString> text;
                if (!readTextForm(text))
                    return false;
                m.text = text.value_or(QString());
                return true;
            }
            if (key == "isUser" && first(1)) {
                // Only the literal true sets the flag; a number, a null or the string "true" is
                // skipped and leaves it false.
                if (peek('t')) {
                    m.isUser = true;
                    return readLiteral("true");
                }
                return skipValue(depth);
            }
            if (key == "attachmentName" && first(2))
                return readTextForm(m.attachmentName);
            if (key == "attachmentPath" && first(3))
                return readTextForm(m.attachmentPath);
            if (key == "attachmentExtension" && first(4))
                return readTextForm(m.attachmentExtension);
            return skipValue(depth);
        });
    }

    bool readConversation(Conversation& c) {
        // The top-level array is level 1 and a conversation level 2, so its message array is 3 and
        // each message 4.
        constexpr int depth = 2;
        std::optional<QString> id, title, createdAt, updatedAt;
        bool seen[5] = {};
        const auto first = [&seen](int field) { return !std::exchange(seen[field], true); };
        const bool ok = readObject(depth, [&](std::string_view key) {
            if (key == "messages" && first(0)) {
                // A value that is not an array leaves the conversation without messages, and an
                // entry that is not an object is left out. Both must still parse.
                if (!peek('['))
                    return skipValue(depth);
                return readArray(depth + 1, [&] {
                    if (!peek('{'))
                        return skipValue(depth + 1);
                    ChatMessage m;
                    if (!readMessage(m, depth + 2))
                        return false;
                    c.messages.append(std::move(m));
                    return true;
                });
            }
            if (key == "id" && first(1))
                return readTextForm(id);
            if (key == "title" && first(2))
                return readTextForm(title);
            if (key == "createdAt" && first(3))
                return readTextForm(createdAt);
            if (key == "updatedAt" && first(4))
                return readTextForm(updatedAt);
            return skipValue(depth);
        });
        if (!ok)
            return false;
        c.id = id.value_or(QString());
        // The default stands in for an absent or null title only; a stored empty string stays
        // empty.
        c.title = title.value_or(QStringLiteral("Nueva conversación"));
        // createdAt first: when both fall back to the clock it is never later than updatedAt.
        c.createdAt = timestampOr(createdAt);
        c.updatedAt = timestampOr(updatedAt);
        return true;
    }

    const char* m_p;
    const char* m_end;
    // Reused for each string with escapes to spare allocations.
    std::string m_scratch;
};

} // namespace

std::optional<std::vector<Conversation>> readHistoryDirectly(std::string_view utf8) {
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    // A guess at a boundary between two conversations past the middle, as the writer separates them. The
    // first half confirms it by arriving there between two elements of the top-level array; otherwise
    // the first half reads on to the end and the second half's work is dropped.
    const char* split = nullptr;
    // 4 << 20 is 4 MiB, or 4194304 bytes. hardware_concurrency may return 0 when the number is
    // unknown, and then the text is read in one thread.
    if (utf8.size() >= splitFrom && std::thread::hardware_concurrency() > 1) {
        // The match starts at the closing brace, so adding 2 steps over "}," to the opening brace
        // of the next object. The same characters can occur between objects of a nested array,
        // which is why the place remains a guess.
        const std::size_t at = utf8.find(R"(},{"id":)", utf8.size() / 2);
        if (at != std::string_view::npos)
            split = begin + at + 2;
    }

    std::vector<Conversation> tail;
    bool tailRead = false;
    std::exception_ptr tailError;
    // Declared after everything its thread writes to: if reading the head throws, the destructor
    // joins the thread before those variables are gone.
    std::jthread second;
    if (split)
        second = std::jthread([&] {
            // An exception that left the thread's function would end the program, so it is carried
            // over and thrown again in the calling thread if the tail is needed.
            try {
                bool unused = false;
                // Has its own position and scratch buffer; the two threads share only the text,
                // which neither changes.
                tailRead = Reader(split, end).readElements(tail, nullptr, unused);
            } catch (...) {
                tailError = std::current_exception();
            }
        });

    std::vector<Conversation> head;
    bool reachedSplit = false;
    const bool headRead = Reader(begin, end).readDocument(head, split, reachedSplit);
    // The tail's results may be read only after this; until then the other thread may still be
    // writing them.
    if (second.joinable())
        second.join();
    if (!headRead)
        return std::nullopt;
    // When the split was not reached, the head already holds the whole document, and the tail's
    // records, failure or exception are ignored.
    if (reachedSplit) {
        if (tailError)
            std::rethrow_exception(tailError);
        if (!tailRead)
            return std::nullopt;
        // Head before tail keeps the document order, on which a stable sort relies for equal
        // times.
        head.insert(head.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    }
    return head;
}

// Reads one consecutive piece of the text. The first run starts with the opening bracket, the last
// ends with the closing one, and any other must stop where the next element would begin, after the
// comma.
std::optional<std::vector<Conversation>> readHistoryRun(std::string_view run, bool first, bool last) {
    const char* end = run.data() + run.size();
    const char* split = last ? nullptr : end;
    std::vector<Conversation> records;
    bool reachedSplit = false;
    Reader reader(run.data(), end);
    const bool read = first ? reader.readDocument(records, split, reachedSplit)
                            : reader.readElements(records, split, reachedSplit);
    // A run that is not the last must end at the split, and the last must end with the array's
    // bracket. "[{}," passes as a first run, while "[{}]" passes only when it is also the last.
    if (!read || reachedSplit == last)
        return std::nullopt;
    return records;
}

} // namespace noravi
