/*
 * Builds the outline of a horizontal brace from three fixed SVG path strings and caches the
 * result. A request goes first to a process-wide cache keyed on width, em size and direction; on a
 * miss, each string is parsed, moved into place, clipped to its share of the width, and the three
 * are united into one path. Only the bars differ in length between widths, since the curls scale
 * with the em alone. The cache is guarded by a mutex, while parsing and building share no state
 * between calls.
 */
#include "math/HorizontalBrace.h"

#include <QTransform>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace noravi::math {
namespace {

// KaTeX's three pieces of an over brace, in thousandths of an em, y down over a 548 tall box. The bars
// run 400000 units far and are cut to each piece's share of the width.
constexpr std::string_view leftPiece = "M6 548l-6-6v-35l6-11c56-104 135.3-181.3 238-232 57.3-28.7 117-45 "
                                       "179-50h399577v120H403c-43.3 7-81 15-113 "
                                       "26-100.7 33-179.7 91-237 174-2.7 5-6 9-10 13-.7 1-7.3 1-20 1H6z";
constexpr std::string_view middlePiece =
    "M200428 334c-100.7-8.3-195.3-44-280-108-55.3-42-101.7-93-139-153l-9-14c-2.7 4-5.7 8.7-9 14-53.3 "
    "86.7-123.7 "
    "153-211 199-66.7 36-137.3 56.3-212 62H0V214h199568c178.3-11.7 311.7-78.3 403-201 6-8 9.7-12 11-12 .7-.7 "
    "6.7-1 18-1s17.3.3 18 1c1.3 0 5 4 11 12 44.7 59.3 101.3 106.3 170 141s145.3 54.3 229 60h199572v120z";
constexpr std::string_view rightPiece =
    "M400000 542l-6 6h-17c-12.7 0-19.3-.3-20-1-4-4-7.3-8.3-10-13-35.3-51.3-80.8-93.8-136.5-127.5s-117.2-55.8-"
    "184.5-66.5c-.7 0-2-.3-4-1-18.7-2.7-76-4.3-172-5H0V214h399571l6 1c124.7 8 235 61.7 331 161 31.3 33.3 "
    "59.7 "
    "72.7 85 118l7 13v35z";
// The middle piece reaches 200000 units, or 200 em, to either side of its point, which fills its
// half of a brace up to 800 em wide.
constexpr float pieceHeight = 548;
constexpr float pieceLength = 400000;

// The subset of SVG path syntax the pieces use: M, H, V, L, C, S, Z, absolute and relative.
class PathReader {
public:
    explicit PathReader(std::string_view text) : m_text(text) {}

    QPainterPath read() {
        QPainterPath path;
        QPointF current;
        QPointF lastControl;
        char command = 0;
        // Separators go first, so that trailing blanks end the loop instead of reaching the
        // switch.
        while (skipSeparators(), m_at < m_text.size()) {
            // Without a new letter the previous command repeats: the numbers after "c56-104
            // 135.3-181.3 238-232" start a second curve.
            if (std::isalpha(static_cast<unsigned char>(m_text[m_at])))
                command = m_text[m_at++];
            const bool relative = std::islower(static_cast<unsigned char>(command));
            // Fixed once per command, so all three points of a relative curve count from where the
            // curve starts, not from each other.
            const QPointF base = relative ? current : QPointF();
            switch (std::toupper(static_cast<unsigned char>(command))) {
            case 'M':
                current = base + point();
                path.moveTo(current);
                // Further pairs after a move are lines, as SVG defines it.
                command = relative ? 'l' : 'L';
                lastControl = current;
                break;
            case 'L':
                current = base + point();
                path.lineTo(current);
                lastControl = current;
                break;
            case 'H':
                current.setX((relative ? current.x() : 0) + number());
                path.lineTo(current);
                lastControl = current;
                break;
            case 'V':
                current.setY((relative ? current.y() : 0) + number());
                path.lineTo(current);
                lastControl = current;
                break;
            case 'C': {
                const QPointF c1 = base + point();
                const QPointF c2 = base + point();
                current = base + point();
                path.cubicTo(c1, c2, current);
                lastControl = c2;
                break;
            }
            case 'S': {
                // The first control point mirrors the previous curve's second one about the
                // current point. In the middle piece a curve "101.3 106.3 170 141" is followed by
                // s, which gives 238.7, 175.7 from the same start. After a line or move
                // lastControl equals current, so the mirror is the current point itself.
                const QPointF c1 = 2 * current - lastControl;
                const QPointF c2 = base + point();
                current = base + point();
                path.cubicTo(c1, c2, current);
                lastControl = c2;
                break;
            }
            case 'Z':
                path.closeSubpath();
                current = path.currentPosition();
                lastControl = current;
                break;
            // An unsupported letter, or a number before the first command, ends the reading with
            // the path built so far.
            default:
                return path;
            }
        }
        return path;
    }

private:
    void skipSeparators() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == ',' || m_text[m_at] == '\n'))
            ++m_at;
    }
    // SVG numbers run together: "-6-6" is two numbers and ".7.3" too.
    double number() {
        skipSeparators();
        std::size_t end = m_at;
        // A sign belongs to the number only in first place; a later one ends it and starts the
        // next.
        if (end < m_text.size() && (m_text[end] == '-' || m_text[end] == '+'))
            ++end;
        bool dot = false;
        while (end < m_text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_text[end])) || (m_text[end] == '.' && !dot))) {
            dot = dot || m_text[end] == '.';
            ++end;
        }
        // strtod needs a terminated string, which a slice of the view is not, hence the copy.
        const double value = std::strtod(std::string(m_text.substr(m_at, end - m_at)).c_str(), nullptr);
        m_at = end;
        return value;
    }
    QPointF point() {
        // Read into a variable first, because C++ leaves the order of evaluating two arguments
        // open and x must be consumed before y.
        const double x = number();
        return QPointF(x, number());
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// Maps the piece so that its x `anchor` (in units) lands on `at` (in pixels), then keeps what lies
// between `left` and `right`. QTransform applies the last call first: shift by the anchor, scale,
// move into place. An under brace is mirrored by the negative y scale and pushed down by the full
// height, so y = 548 lands on 0 and y = 0 on the bottom edge.
QPainterPath piece(std::string_view text, float anchor, float at, float left, float right, float scale,
                   bool over) {
    QTransform transform;
    transform.translate(at, over ? 0 : pieceHeight * scale);
    transform.scale(scale, over ? scale : -scale);
    transform.translate(-anchor, 0);
    QPainterPath clip;
    // The clip is in output pixels, so it must meet the path after mapping, not before.
    clip.addRect(QRectF(left, 0, right - left, pieceHeight * scale));
    return transform.map(PathReader(text).read()).intersected(clip);
}

// At width 100 and 20 pixels per em the scale is 0.02: the left piece keeps 0 to 25.1, the middle
// one is centred on 50 and keeps 25 to 75, and the right one ends at 100 and keeps 74.9 onwards.
// The 0.1 pixel overlaps let the union merge the bars without a seam.
QPainterPath buildBracePath(float width, float emPx, bool over) {
    const float scale = emPx / 1000;
    // KaTeX's shares of the width: a quarter for each end and a half for the middle, overlapping a little.
    const float end = width * 0.251f;
    QPainterPath path = piece(leftPiece, 0, 0, 0, end, scale, over);
    path = path.united(
        piece(middlePiece, pieceLength / 2, width / 2, width * 0.25f, width * 0.75f, scale, over));
    path = path.united(piece(rightPiece, pieceLength, width, width - end, width, scale, over));
    return path;
}

// The boolean path operations cost far more than the rest of a formula's layout, and a conversation
// repeats the same few brace sizes; the paths are implicitly shared, so a hit copies a pointer.
class BraceCache {
public:
    QPainterPath path(float width, float emPx, bool over) {
        const Key key{bits(width), bits(emPx), over};
        {
            // The lock is dropped before building, so a slow build does not hold up other threads.
            // Two threads may then build the same brace and store it twice; the lookup returns the
            // earlier entry, and both hold the same outline.
            const std::lock_guard lock(m_mutex);
            for (const Entry& entry : m_entries)
                if (entry.key == key)
                    return entry.path;
        }
        QPainterPath built = buildBracePath(width, emPx, over);
        const std::lock_guard lock(m_mutex);
        // Evicts the oldest insertion, not the least recently used one, since a hit does not
        // reorder the entries.
        if (m_entries.size() >= capacity)
            m_entries.erase(m_entries.begin());
        m_entries.push_back({key, built});
        return built;
    }

private:
    static constexpr std::size_t capacity = 64;
    struct Key {
        std::uint32_t width;
        std::uint32_t emPx;
        bool over;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        QPainterPath path;
    };
    // Keys compare the bits of a float rather than its value: widths must match exactly, and a NaN
    // still finds its own entry.
    static std::uint32_t bits(float value) {
        std::uint32_t result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace

QPainterPath horizontalBracePath(float width, float emPx, bool over) {
    // Created on the first call and kept until the program ends, shared by all callers.
    static BraceCache cache;
    return cache.path(width, emPx, over);
}

} // namespace noravi::math
