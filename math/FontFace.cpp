/*
 * Wraps one OpenType font for two uses: HarfBuzz supplies metrics and outlines in font units for
 * layout and path drawing, and QRawFont supplies the same glyphs at a pixel size. The constructor
 * sets up the HarfBuzz objects over the font's bytes, and the lookups work from them. Ink boxes,
 * outlines, merged outlines and raw fonts are cached on first request, so const methods also write
 * to the object.
 */
#include "math/FontFace.h"

#include <hb-ot.h>
#include <hb.h>

namespace noravi::math {
namespace {

// HarfBuzz's y axis points up and QPainterPath's down, so this and the other callbacks negate
// every y. `path` is the pointer that outline() passes as draw data.
void moveTo(hb_draw_funcs_t*, void* path, hb_draw_state_t*, float x, float y, void*) {
    static_cast<QPainterPath*>(path)->moveTo(x, -y);
}

void lineTo(hb_draw_funcs_t*, void* path, hb_draw_state_t*, float x, float y, void*) {
    static_cast<QPainterPath*>(path)->lineTo(x, -y);
}

void quadraticTo(hb_draw_funcs_t*, void* path, hb_draw_state_t*, float cx, float cy, float x, float y,
                 void*) {
    static_cast<QPainterPath*>(path)->quadTo(cx, -cy, x, -y);
}

void cubicTo(hb_draw_funcs_t*, void* path, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y,
             float x, float y, void*) {
    static_cast<QPainterPath*>(path)->cubicTo(c1x, -c1y, c2x, -c2y, x, -y);
}

void closePath(hb_draw_funcs_t*, void* path, hb_draw_state_t*, void*) {
    static_cast<QPainterPath*>(path)->closeSubpath();
}

// The callback table is built on the first call, then made immutable and shared by all faces; it
// is never freed.
hb_draw_funcs_t* drawFunctions() {
    static hb_draw_funcs_t* functions = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, moveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, lineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, quadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, cubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, closePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return functions;
}

} // namespace

FontFace::FontFace(QByteArray data) : m_data(std::move(data)) {
    // The blob refers to the bytes of m_data without copying them, so m_data must stay unchanged
    // as long as the blob lives.
    m_blob = hb_blob_create(m_data.constData(), static_cast<unsigned int>(m_data.size()),
                            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    m_face = hb_face_create(m_blob, 0);
    m_font = hb_font_create(m_face);
    m_unitsPerEm = static_cast<float>(hb_face_get_upem(m_face));
    // Font units throughout: scale = units per em.
    hb_font_set_scale(m_font, static_cast<int>(m_unitsPerEm), static_cast<int>(m_unitsPerEm));
    // HarfBuzz returns an empty face rather than null for data it cannot read, so the glyph count
    // is what tells a usable font.
    m_valid = !m_data.isEmpty() && hb_face_get_glyph_count(m_face) > 0;
    hb_position_t xHeight = 0;
    if (hb_ot_metrics_get_position(m_font, HB_OT_METRICS_TAG_X_HEIGHT, &xHeight) && xHeight > 0)
        m_xHeight = static_cast<float>(xHeight);
}

FontFace::~FontFace() {
    // m_data is a member and is destroyed after this body, so its bytes are still there while the
    // blob is released.
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
    hb_blob_destroy(m_blob);
}

std::optional<std::uint32_t> FontFace::glyphFor(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the font's "missing character" shape, so it counts as not found.
    if (!hb_font_get_nominal_glyph(m_font, codepoint, &glyph) || glyph == 0)
        return std::nullopt;
    return glyph;
}

float FontFace::advance(std::uint32_t glyph) const {
    return static_cast<float>(hb_font_get_glyph_h_advance(m_font, glyph));
}

GlyphInk FontFace::ink(std::uint32_t glyph) const {
    const auto cached = m_inkCache.constFind(glyph);
    if (cached != m_inkCache.constEnd())
        return *cached;
    hb_glyph_extents_t extents{};
    GlyphInk ink;
    if (hb_font_get_glyph_extents(m_font, glyph, &extents)) {
        ink.left = static_cast<float>(extents.x_bearing);
        ink.right = static_cast<float>(extents.x_bearing + extents.width);
        ink.top = static_cast<float>(extents.y_bearing);
        // HarfBuzz's height is negative for a glyph that extends downwards. A y_bearing of 700 and
        // a height of -900 give top = 700 and bottom = 200, the depth below the baseline counted
        // as positive.
        ink.bottom = static_cast<float>(-(extents.y_bearing + extents.height));
    }
    // A glyph without extents is cached too, with the default ink, so the font is not asked again.
    m_inkCache.insert(glyph, ink);
    return ink;
}

QPainterPath FontFace::outline(std::uint32_t glyph) const {
    const auto cached = m_outlines.constFind(glyph);
    if (cached != m_outlines.constEnd())
        return *cached;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    hb_font_get_glyph_shape(m_font, glyph, drawFunctions(), &path);
    m_outlines.insert(glyph, path);
    return path;
}

// Joins several glyphs, each moved by its offset, into one path. Offsets are in font units with y
// down, like the paths from outline().
QPainterPath FontFace::mergedOutline(const std::vector<std::pair<std::uint32_t, QPointF>>& glyphs) const {
    QByteArray key;
    key.reserve(static_cast<qsizetype>(glyphs.size() * 12));
    for (const auto& [glyph, offset] : glyphs) {
        // Offsets enter the key in quarter units, so 10.0 and 10.1 both become 40 and share the
        // path built first. Each glyph adds 12 bytes, and the order of the glyphs matters.
        const qint32 values[3] = {static_cast<qint32>(glyph), qRound(offset.x() * 4), qRound(offset.y() * 4)};
        key.append(reinterpret_cast<const char*>(values), sizeof values);
    }
    const auto cached = m_mergedOutlines.constFind(key);
    if (cached != m_mergedOutlines.constEnd())
        return *cached;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const auto& [glyph, offset] : glyphs)
        path.addPath(outline(glyph).translated(offset));
    // Overlapping contours would add up their edge coverage when filled: merge them.
    path = path.simplified();
    // The cache is emptied as a whole instead of tracking which entries are old, so it holds at
    // most 513 paths.
    if (m_mergedOutlines.size() > 512)
        m_mergedOutlines.clear();
    m_mergedOutlines.insert(key, path);
    return path;
}

QRawFont FontFace::rawFont(qreal pixelSize) const {
    // Sizes are told apart in steps of 1/64 pixel: 12 becomes 768. Sizes that round to the same
    // key share the font made first.
    const int key = qRound(pixelSize * 64);
    auto found = m_rawFonts.find(key);
    if (found != m_rawFonts.end())
        return *found;
    // Vertical hinting only: it puts horizontal stems on whole pixels (the painter snaps baselines) and
    // leaves advances, so the positions the layout computed, alone.
    // Loading from data reads the font and asks fontconfig for its rendering settings, a millisecond or
    // more each time; other sizes are copies of the first font, which share its face and settings.
    QRawFont font;
    if (!m_prototype.isValid()) {
        m_prototype = QRawFont(m_data, pixelSize, QFont::PreferVerticalHinting);
        font = m_prototype;
    } else {
        // The copy is resized, not the prototype, which keeps the size it was loaded with.
        font = m_prototype;
        font.setPixelSize(pixelSize);
    }
    if (m_rawFonts.size() > 64)
        m_rawFonts.clear();
    m_rawFonts.insert(key, font);
    return font;
}

} // namespace noravi::math
