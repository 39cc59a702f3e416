#pragma once

#include <QByteArray>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <cstdint>
#include <optional>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace noravi::math {

// Ink extents of a glyph in font units, y up: `top` above the baseline, `bottom` below it (positive down).
struct GlyphInk {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// One font file held in memory: the HarfBuzz font for measuring and shaping, and QRawFonts for painting
// the same glyph indexes. Not thread-safe; lives on the thread that lays out formulas.
class FontFace {
public:
    explicit FontFace(QByteArray data);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool isValid() const { return m_valid; }
    hb_font_t* hbFont() const { return m_font; }
    float unitsPerEm() const { return m_unitsPerEm; }
    float xHeight() const { return m_xHeight; }
    std::optional<std::uint32_t> glyphFor(char32_t codepoint) const;
    float advance(std::uint32_t glyph) const;
    GlyphInk ink(std::uint32_t glyph) const;
    // The glyph's outline in font units, y down (as Qt draws), origin on the baseline.
    QPainterPath outline(std::uint32_t glyph) const;
    // The outline of several glyphs at offsets (font units, y down) with their overlaps merged into one
    // shape; cached, since merging is costly and the same stretched operators come back.
    QPainterPath mergedOutline(const std::vector<std::pair<std::uint32_t, QPointF>>& glyphs) const;
    QRawFont rawFont(qreal pixelSize) const;

private:
    QByteArray m_data;
    hb_blob_t* m_blob = nullptr;
    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    bool m_valid = false;
    float m_unitsPerEm = 1000;
    float m_xHeight = 430;
    mutable QHash<std::uint32_t, GlyphInk> m_inkCache;
    mutable QHash<std::uint32_t, QPainterPath> m_outlines;
    mutable QHash<QByteArray, QPainterPath> m_mergedOutlines;
    mutable QHash<int, QRawFont> m_rawFonts;
    mutable QRawFont m_prototype;
};

} // namespace noravi::math
