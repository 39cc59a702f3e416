/*
 * Reads a font's OpenType MATH table through HarfBuzz and turns the results into optionals and
 * vectors of floats. Whether the table exists is found out once, in the constructor, and the
 * member lookups return nullopt or an empty vector without it. The list lookups call HarfBuzz
 * twice: first with no buffer to learn the total, then with a buffer of that size. kernAtHeight
 * works on the bands that kernEntries returns.
 */
#include "math/MathTable.h"

#include <hb-ot.h>
#include <limits>

namespace noravi::math {

// The font pointer is stored without taking a reference, so the font must outlive this object.
MathTable::MathTable(hb_font_t* font) : m_font(font), m_hasData(hb_ot_math_has_data(hb_font_get_face(font))) {
}

std::optional<float> MathTable::constant(MathConstant constant) const {
    if (!m_hasData)
        return std::nullopt;
    // The cast relies on MathConstant having the same order as the HarfBuzz enum. The constants
    // with Percent in their name come back as plain percentages, not lengths. A value of 0 is
    // returned as 0, not as nullopt.
    return static_cast<float>(hb_ot_math_get_constant(m_font, static_cast<hb_ot_math_constant_t>(constant)));
}

std::optional<float> MathTable::italicCorrection(std::uint32_t glyph) const {
    if (!m_hasData)
        return std::nullopt;
    const hb_position_t value = hb_ot_math_get_glyph_italics_correction(m_font, glyph);
    // HarfBuzz gives 0 for a glyph without an entry, so a stored 0 cannot be told apart and is
    // reported as absent too.
    if (value == 0)
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<float> MathTable::topAccentAttachment(std::uint32_t glyph) const {
    if (!m_hasData)
        return std::nullopt;
    // For a glyph without an entry HarfBuzz supplies the middle of its advance, so nullopt here
    // means that the whole table is absent.
    return static_cast<float>(hb_ot_math_get_glyph_top_accent_attachment(m_font, glyph));
}

std::vector<KernEntry> MathTable::kernEntries(std::uint32_t glyph, KernCorner corner) const {
    std::vector<KernEntry> entries;
    if (!m_hasData)
        return entries;
    const auto kern = static_cast<hb_ot_math_kern_t>(corner);
    unsigned int count = 0;
    const unsigned int total = hb_ot_math_get_glyph_kernings(m_font, glyph, kern, 0, &count, nullptr);
    if (total == 0)
        return entries;
    std::vector<hb_ot_math_kern_entry_t> raw(total);
    count = total;
    hb_ot_math_get_glyph_kernings(m_font, glyph, kern, 0, &count, raw.data());
    entries.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        // HarfBuzz marks the open last band with the largest integer. Infinity keeps `height <
        // maxHeight` true there for every finite height.
        const float limit = raw[i].max_correction_height == std::numeric_limits<hb_position_t>::max()
                                ? std::numeric_limits<float>::infinity()
                                : static_cast<float>(raw[i].max_correction_height);
        entries.push_back({limit, static_cast<float>(raw[i].kern_value)});
    }
    return entries;
}

std::vector<GlyphVariant> MathTable::variants(std::uint32_t glyph, bool vertical) const {
    std::vector<GlyphVariant> result;
    if (!m_hasData)
        return result;
    const hb_direction_t direction = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    unsigned int count = 0;
    const unsigned int total = hb_ot_math_get_glyph_variants(m_font, glyph, direction, 0, &count, nullptr);
    std::vector<hb_ot_math_glyph_variant_t> raw(total);
    count = total;
    // With no variants, `count` stays 0 and the loop below adds nothing.
    if (total > 0)
        hb_ot_math_get_glyph_variants(m_font, glyph, direction, 0, &count, raw.data());
    result.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
        result.push_back({raw[i].glyph, static_cast<float>(raw[i].advance)});
    return result;
}

std::optional<GlyphAssembly> MathTable::assembly(std::uint32_t glyph, bool vertical) const {
    if (!m_hasData)
        return std::nullopt;
    const hb_direction_t direction = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    unsigned int count = 0;
    const unsigned int total =
        hb_ot_math_get_glyph_assembly(m_font, glyph, direction, 0, &count, nullptr, nullptr);
    if (total == 0)
        return std::nullopt;
    std::vector<hb_ot_math_glyph_part_t> raw(total);
    count = total;
    hb_position_t italic = 0;
    // `count` now holds the number of parts written, which is what bounds the loop.
    hb_ot_math_get_glyph_assembly(m_font, glyph, direction, 0, &count, raw.data(), &italic);
    GlyphAssembly result;
    result.italicCorrection = static_cast<float>(italic);
    for (unsigned int i = 0; i < count; ++i) {
        result.parts.push_back({raw[i].glyph, static_cast<float>(raw[i].start_connector_length),
                                static_cast<float>(raw[i].end_connector_length),
                                static_cast<float>(raw[i].full_advance),
                                (raw[i].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) != 0});
    }
    return result;
}

std::optional<float> MathTable::minConnectorOverlap(bool vertical) const {
    if (!m_hasData)
        return std::nullopt;
    return static_cast<float>(
        hb_ot_math_get_min_connector_overlap(m_font, vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR));
}

float kernAtHeight(const std::vector<KernEntry>& entries, float height) {
    for (const KernEntry& entry : entries) {
        // Needs bands in ascending order, as the first match wins. With bands {100, 5} and
        // {infinity, 8}, a height of 99 gives 5 and a height of 100 gives 8.
        if (height < entry.maxHeight)
            return entry.kern;
    }
    // Reached with no bands, which means no kern, or with a height at or above the last limit,
    // which takes the last band.
    return entries.empty() ? 0.0f : entries.back().kern;
}

} // namespace noravi::math
