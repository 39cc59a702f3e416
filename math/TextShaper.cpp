/*
 * Turns the text of a token into positioned glyphs with ink bounds, all in em units. shape()
 * answers from its cache or has itemize() cut the text into runs that one face can draw.
 * shapeEmbedded() then puts runs of the collection's own faces through HarfBuzz, and shapeSystem()
 * lays out the rest with Qt or hands them to shapeMissing(). These append to one ShapedText and
 * move one shared pen, so segments must be taken in text order. The HarfBuzz buffer and the cache
 * are changed while shaping and have no lock, so an instance serves one thread at a time.
 */
#include "math/TextShaper.h"

#include "math/SystemFallback.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>
#include <algorithm>
#include <hb-ot.h>
#include <hb.h>

namespace noravi::math {
namespace {

constexpr int maxCachedShapes = 8192;
// System fallback text is laid out at this size and scaled; its glyph indexes do not depend on size.
constexpr qreal fallbackReferenceSize = 100;

// The face that stands in when the math font does not serve a character of this variant. The bold
// fraktur and bold script alphabets have no text face of their own, so they keep at least their
// weight through RomanBold.
FaceId textFaceFor(MathVariant variant) {
    switch (variant) {
    case MathVariant::Bold:
    case MathVariant::BoldFraktur:
    case MathVariant::BoldScript:
        return FaceId::RomanBold;
    case MathVariant::Italic:
        return FaceId::RomanItalic;
    case MathVariant::BoldItalic:
        return FaceId::RomanBoldItalic;
    case MathVariant::SansSerif:
        return FaceId::Sans;
    case MathVariant::BoldSansSerif:
    case MathVariant::SansSerifBoldItalic:
        return FaceId::SansBold;
    case MathVariant::SansSerifItalic:
        return FaceId::SansOblique;
    case MathVariant::Monospace:
        return FaceId::Mono;
    default:
        return FaceId::Roman;
    }
}

// The text face of a variant, for text runs; none for the purely mathematical alphabets.
std::optional<FaceId> textRunFace(MathVariant variant) {
    if (variant == MathVariant::BoldFraktur || variant == MathVariant::BoldScript)
        return std::nullopt;
    const FaceId face = textFaceFor(variant);
    // Roman is the default of textFaceFor, so it counts as no preference: itemize() then tries the
    // math font first even for text runs.
    return face == FaceId::Roman ? std::nullopt : std::optional<FaceId>(face);
}

// Symbols that KaTeX's fonts set wider than Latin Modern does, with KaTeX's advances in em; the glyph is
// centred in the wider advance, as the browser draws KaTeX's.
std::optional<float> katexAdvance(char32_t c) {
    // A new entry must be keyed by the codepoint that is drawn, after variant mapping, because
    // shapeEmbedded() looks it up in the segment's codepoints. The advance can only widen a glyph;
    // a value below the font's own has no effect.
    switch (c) {
    case U'\u00A3': // £
        return 0.76909f;
    case U'\u00B0': // °
        return 0.5f;
    case U'\u2720': // ✠, from KaTeX's AMS font
        return 0.83334f;
    default:
        return std::nullopt;
    }
}

bool isCombiningMark(char32_t c) {
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
           category == QChar::Mark_SpacingCombining;
}

} // namespace

// The buffer is created once and reused for each embedded segment, then released in the
// destructor. The font collection is held by reference and must outlive the shaper.
TextShaper::TextShaper(FontCollection& fonts) : m_fonts(fonts), m_buffer(hb_buffer_create()) {
}

TextShaper::~TextShaper() {
    hb_buffer_destroy(m_buffer);
}

// Chooses a face for each codepoint and joins neighbours with the same choice, so that HarfBuzz or
// Qt sees whole runs. Empty text gives no segments, which shape() turns into a result without
// glyphs and with a zero advance.
std::vector<TextShaper::Segment> TextShaper::itemize(const QString& text, MathVariant variant,
                                                     bool isText) const {
    std::vector<Segment> segments;
    const FaceId styledFace = textFaceFor(variant);
    const std::optional<FaceId> runFace = textRunFace(variant);
    const bool useTextFace = isText && runFace.has_value();
    const FaceId textFace = runFace.value_or(FaceId::Roman);
    const auto codepoints = text.toUcs4();
    for (char32_t c : codepoints) {
        Segment choice{FaceId::Math, false, true, {}};
        char32_t drawn = c;
        // A combining mark stays with its base when that face can draw it.
        if (isCombiningMark(c) && !segments.empty() && !segments.back().system &&
            m_fonts.face(segments.back().face).glyphFor(c)) {
            // The mark goes in unmapped and skips the choice of face below, even if another face
            // would rank higher for it. Sharing the run with its base is what lets HarfBuzz place
            // the one on the other.
            segments.back().codepoints.push_back(c);
            continue;
        }
        const char32_t mapped = mapToVariant(c, variant);
        // The tests run in order of preference: text face, math font, styled face, Roman, system.
        // The math font gives way to the styled face if the variant left the character unchanged
        // and that face has it. Under Bold, a letter mapped to its bold math symbol is drawn from
        // the math font, while a sign that maps to itself comes from RomanBold if the glyph is
        // there.
        if (useTextFace && m_fonts.face(textFace).glyphFor(c)) {
            choice.face = textFace;
        } else if (m_fonts.math().glyphFor(mapped) &&
                   (mapped != c || variant == MathVariant::Normal || !m_fonts.face(styledFace).glyphFor(c))) {
            drawn = mapped;
        } else if (m_fonts.face(styledFace).glyphFor(c)) {
            choice.face = styledFace;
        } else if (m_fonts.face(FaceId::Roman).glyphFor(c)) {
            choice.face = FaceId::Roman;
        } else {
            // The face stays at its initial Math here, so the system flag alone tells this run
            // from one of real math glyphs. Code that reads a segment's face has to check the flag
            // first.
            choice.system = true;
            choice.merge = SystemFallback::someFontMayHave(c);
        }
        // The merge flag must match too: shapeSystem() sends a run down one of two paths as a
        // whole, so characters some font may have cannot share a run with those that none has.
        if (!segments.empty() && segments.back().face == choice.face &&
            segments.back().system == choice.system && segments.back().merge == choice.merge) {
            segments.back().codepoints.push_back(drawn);
        } else {
            choice.codepoints.push_back(drawn);
            segments.push_back(std::move(choice));
        }
    }
    return segments;
}

void TextShaper::addInk(ShapedText& out, float left, float right, float top, float bottom, bool first) {
    // The first box replaces the zero defaults instead of being joined with them. Otherwise a
    // glyph whose ink starts at 0.1 em would be recorded with inkLeft 0, the smaller of the two.
    if (first) {
        out.inkLeft = left;
        out.inkRight = right;
        out.inkTop = top;
        out.inkBottom = bottom;
        return;
    }
    out.inkLeft = std::min(out.inkLeft, left);
    out.inkRight = std::max(out.inkRight, right);
    out.inkTop = std::max(out.inkTop, top);
    out.inkBottom = std::max(out.inkBottom, bottom);
}

void TextShaper::shapeEmbedded(const Segment& segment, int scriptLevel, ShapedText& out, float& pen) {
    const FontFace& face = m_fonts.face(segment.face);
    const float unit = 1.0f / face.unitsPerEm();
    // Clearing also resets direction, script and language, so they are set again for each segment.
    // The direction comes before the guess below, which fills in only what is still unset and so
    // leaves the run left to right.
    hb_buffer_clear_contents(m_buffer);
    hb_buffer_add_utf32(m_buffer, reinterpret_cast<const uint32_t*>(segment.codepoints.data()),
                        static_cast<int>(segment.codepoints.size()), 0, -1);
    hb_buffer_set_direction(m_buffer, HB_DIRECTION_LTR);
    hb_feature_t ssty{HB_TAG('s', 's', 't', 'y'), static_cast<uint32_t>(std::min(scriptLevel, 2)), 0,
                      static_cast<unsigned int>(-1)};
    const bool isMath = segment.face == FaceId::Math;
    if (isMath) {
        // The math script is named outright, because Unicode assigns it to no character and a
        // guess from the codepoints could not arrive at it.
        hb_buffer_set_script(m_buffer, HB_SCRIPT_MATH);
        hb_buffer_set_language(m_buffer, hb_language_get_default());
    } else {
        hb_buffer_guess_segment_properties(m_buffer);
    }
    // Script-size letters and digits stay the scaled text-size glyphs, as KaTeX draws them (its fonts have
    // no optical sizes, and Latin Modern's are about 12 % wider); primes and operators take their script
    // forms.
    const bool lettersOrDigits = std::any_of(segment.codepoints.begin(), segment.codepoints.end(),
                                             [](char32_t c) { return QChar::isLetterOrNumber(c); });
    // One letter or digit turns the script forms off for the whole segment, since the feature
    // range covers the entire buffer. Without any, level 1 asks for the first ssty alternate and
    // level 2 for the second.
    const bool scriptForms = isMath && scriptLevel > 0 && !lettersOrDigits;
    hb_shape(face.hbFont(), m_buffer, scriptForms ? &ssty : nullptr, scriptForms ? 1 : 0);

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
    const FontRef ref = FontCollection::refFor(segment.face);
    for (unsigned int i = 0; i < count; ++i) {
        float extra = 0;
        // The buffer was filled from UTF-32 starting at 0, so a cluster value is an index into the
        // segment's codepoints. If the wanted advance is 0.5 em and the font gives 0.4, extra is
        // 0.1: the pen moves 0.05 before the glyph and 0.45 after it, 0.5 in all.
        if (infos[i].cluster < segment.codepoints.size()) {
            if (const auto advance = katexAdvance(segment.codepoints[infos[i].cluster]))
                extra = std::max(0.0f, *advance - positions[i].x_advance * unit);
        }
        pen += extra / 2;
        const float x = pen + positions[i].x_offset * unit;
        // HarfBuzz counts y upwards and ShapedGlyph downwards. A mark raised by 0.2 em gets y =
        // -0.2, so ink reaching 0.5 above its own origin is recorded below as 0.5 + 0.2 = 0.7
        // above the baseline.
        const float y = -positions[i].y_offset * unit;
        const GlyphInk ink = face.ink(infos[i].codepoint);
        // Blank glyphs such as spaces add no ink, but they are still stored and still move the
        // pen.
        if (ink.right > ink.left || ink.top + ink.bottom > 0) {
            addInk(out, x + ink.left * unit, x + ink.right * unit, ink.top * unit - y, ink.bottom * unit + y,
                   out.glyphs.empty());
        }
        out.glyphs.push_back({ref, infos[i].codepoint, x, y});
        pen += positions[i].x_advance * unit + extra / 2;
    }
    // Each segment overwrites the value, so the one that remains belongs to the end of the text. A
    // last segment in a text face leaves 0.
    out.italicCorrection = 0;
    if (isMath && count > 0)
        out.italicCorrection =
            m_fonts.mathTable().italicCorrection(infos[count - 1].codepoint).value_or(0) * unit;
}

void TextShaper::shapeSystem(const Segment& segment, MathVariant variant, ShapedText& out, float& pen) {
    out.usedFallback = true;
    const QString text =
        QString::fromUcs4(segment.codepoints.data(), static_cast<qsizetype>(segment.codepoints.size()));
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Without a GUI application there is no font database: draw the math font's missing-glyph box.
        const FontFace& math = m_fonts.math();
        const float unit = 1.0f / math.unitsPerEm();
        for (qsizetype i = 0; i < static_cast<qsizetype>(segment.codepoints.size()); ++i) {
            const GlyphInk ink = math.ink(0);
            addInk(out, pen + ink.left * unit, pen + ink.right * unit, ink.top * unit, ink.bottom * unit,
                   out.glyphs.empty());
            out.glyphs.push_back({FontCollection::refFor(FaceId::Math), 0, pen, 0});
            pen += math.advance(0) * unit;
        }
        return;
    }
    const QFont font = SystemFallback::layoutFont(fallbackReferenceSize, isBold(variant), isItalic(variant));
    // For characters no installed font can have, a layout would search every family only to end at
    // the missing glyph, so that search is skipped.
    if (!segment.merge) {
        shapeMissing(segment, font, out, pen);
        return;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Only this one line is created, so it must be wide enough to hold the whole run; text that
    // wrapped would be lost.
    if (line.isValid())
        line.setLineWidth(1e7);
    layout.endLayout();
    if (!line.isValid())
        return;
    const float unit = static_cast<float>(1.0 / fallbackReferenceSize);
    // Qt measures y from the top of the layout. With a baseline at 90, a glyph at 85 becomes (85 -
    // 90) / 100 = -0.05 em, slightly above the baseline.
    const qreal baseline = line.y() + line.ascent();
    // Fallback can spread one line over several fonts. Each run registers its own, while the
    // positions of all runs share the line's origin and need no pen movement in between.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (!raw.isValid())
            continue; // no font at all for these characters: they take room but show nothing
        const FontRef ref = m_fonts.registerSystemFont(raw);
        const auto indexes = run.glyphIndexes();
        const auto points = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const float x = pen + static_cast<float>(points[i].x()) * unit;
            const float y = static_cast<float>(points[i].y() - baseline) * unit;
            const QRectF box = raw.boundingRect(indexes[i]);
            if (!box.isEmpty()) {
                addInk(out, x + box.left() * unit, x + box.right() * unit, -(box.top() * unit + y),
                       box.bottom() * unit + y, out.glyphs.empty());
            }
            out.glyphs.push_back({ref, indexes[i], x, y});
        }
    }
    pen += static_cast<float>(line.naturalTextWidth()) * unit;
    out.italicCorrection = 0;
}

void TextShaper::shapeMissing(const Segment& segment, const QFont& font, ShapedText& out, float& pen) {
    // What Qt's fallback gives for characters no font has, once it has searched every family: the first
    // font's missing glyph, one per character, at multiples of its advance. The sums are written as
    // shapeSystem writes them from Qt's positions, so that the result is the same to the bit.
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return;
    const FontRef ref = m_fonts.registerSystemFont(raw);
    const float unit = static_cast<float>(1.0 / fallbackReferenceSize);
    const QList<quint32> missing{0};
    const qreal advance = raw.advancesForGlyphIndexes(missing).value(0).x();
    const QRectF box = raw.boundingRect(0);
    const float y = 0;
    const auto count = static_cast<qsizetype>(segment.codepoints.size());
    for (qsizetype i = 0; i < count; ++i) {
        const float x = pen + static_cast<float>(advance * static_cast<qreal>(i)) * unit;
        if (!box.isEmpty()) {
            addInk(out, x + box.left() * unit, x + box.right() * unit, -(box.top() * unit + y),
                   box.bottom() * unit + y, out.glyphs.empty());
        }
        out.glyphs.push_back({ref, 0, x, y});
    }
    pen += static_cast<float>(advance * static_cast<qreal>(count)) * unit;
    out.italicCorrection = 0;
}

std::shared_ptr<const ShapedText> TextShaper::shape(const QString& text, MathVariant variant, int scriptLevel,
                                                    bool isText) {
    // Clamping before the key is built lets all levels from 2 up share one entry: 5 is looked up
    // and shaped as 2.
    scriptLevel = std::clamp(scriptLevel, 0, 2);
    const CacheKey key{text, variant, scriptLevel, isText};
    if (const auto found = m_cache.constFind(key); found != m_cache.constEnd())
        return *found;

    auto result = std::make_shared<ShapedText>();
    float pen = 0;
    for (const Segment& segment : itemize(text, variant, isText)) {
        if (segment.system)
            shapeSystem(segment, variant, *result, pen);
        else
            shapeEmbedded(segment, scriptLevel, *result, pen);
    }
    result->advance = pen;
    // The stretching and accent data apply to a lone glyph of the math font. The test counts
    // glyphs, not characters, so a base and mark that HarfBuzz composes into one glyph qualify
    // too.
    if (result->glyphs.size() == 1 && result->glyphs.front().font == FontCollection::refFor(FaceId::Math)) {
        const std::uint32_t glyph = result->glyphs.front().glyph;
        result->mathGlyph = glyph;
        if (const auto attachment = m_fonts.mathTable().topAccentAttachment(glyph))
            result->topAccentAttachment = *attachment / m_fonts.math().unitsPerEm();
    }
    // The cache is emptied whole before the insertion, so it never exceeds maxCachedShapes
    // entries. Results that callers still hold stay valid through their shared pointers.
    if (m_cache.size() >= maxCachedShapes)
        m_cache.clear();
    m_cache.insert(key, result);
    return result;
}

} // namespace noravi::math
