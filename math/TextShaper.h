#pragma once

#include "math/FontCollection.h"
#include "math/MathVariant.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct hb_buffer_t;

namespace noravi::math {

// A glyph of shaped text, in em units relative to the start of the text's baseline (y down).
struct ShapedGlyph {
    FontRef font;
    std::uint32_t glyph;
    float x;
    float y;
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    float advance = 0;
    // Ink extents in em: top above the baseline and bottom below it are positive.
    float inkTop = 0;
    float inkBottom = 0;
    float inkLeft = 0;
    float inkRight = 0;
    float italicCorrection = 0;               // of the last glyph, when it comes from the math font
    std::optional<float> topAccentAttachment; // when the text is one math-font glyph
    std::optional<std::uint32_t> mathGlyph;   // that glyph, for stretching and large operators
    bool usedFallback = false;
};

// Shapes token text with HarfBuzz: characters go to Latin Modern Math (mapped to the mathvariant's
// alphanumeric symbols, with the ssty variants of the script level), else to the Latin Modern text face of
// the variant, else to the system's font fallback. Results are cached by text, variant and script level.
class TextShaper {
public:
    explicit TextShaper(FontCollection& fonts);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // `isText`: the text of <mtext> (\text, \textbf…), drawn with the Latin Modern text face of its
    // variant; identifiers and numbers use the math font's alphanumeric symbols instead.
    std::shared_ptr<const ShapedText> shape(const QString& text, MathVariant variant, int scriptLevel,
                                            bool isText = false);

private:
    struct Segment {
        FaceId face;
        bool system = false;
        // For system text: whether Qt's font fallback may find the characters in some installed font.
        bool merge = true;
        std::vector<char32_t> codepoints;
    };
    std::vector<Segment> itemize(const QString& text, MathVariant variant, bool isText) const;
    void shapeEmbedded(const Segment& segment, int scriptLevel, ShapedText& out, float& pen);
    void shapeSystem(const Segment& segment, MathVariant variant, ShapedText& out, float& pen);
    void shapeMissing(const Segment& segment, const QFont& font, ShapedText& out, float& pen);
    void addInk(ShapedText& out, float left, float right, float top, float bottom, bool first);

    // The text itself, not a copy with the options folded in: a lookup allocates nothing.
    struct CacheKey {
        QString text;
        MathVariant variant;
        int scriptLevel;
        bool isText;
        bool operator==(const CacheKey&) const = default;
    };
    friend size_t qHash(const CacheKey& key, size_t seed) {
        return qHashMulti(seed, key.text, static_cast<int>(key.variant), key.scriptLevel, key.isText);
    }

    FontCollection& m_fonts;
    hb_buffer_t* m_buffer;
    QHash<CacheKey, std::shared_ptr<const ShapedText>> m_cache;
};

} // namespace noravi::math
