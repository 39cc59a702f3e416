#pragma once

#include "math/FontFace.h"
#include "math/MathTable.h"

#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace noravi::math {

// The embedded faces. Latin Modern Math draws the formulas; the text faces draw characters of styled
// text (\textbf, \textit, \textsf, \texttt) that the math font has no styled form of.
enum class FaceId : std::uint8_t {
    Math,
    Roman,
    RomanBold,
    RomanItalic,
    RomanBoldItalic,
    Sans,
    SansBold,
    SansOblique,
    Mono,
};
constexpr int embeddedFaceCount = 9;

// A font a glyph is drawn with: one of the embedded faces, or a face that the system's font fallback chose
// for characters none of ours has (Cyrillic, CJK…), kept as a QRawFont.
using FontRef = std::uint16_t;

class FontCollection {
public:
    // Loaded from the library's resources on first use; lives until the program ends.
    static FontCollection& shared();
    // A collection of its own whose math face is `mathFont` (an OpenType font with a MATH table), the
    // text faces being the embedded ones: tests lay formulas out with a font whose constants they know.
    static std::unique_ptr<FontCollection> withMathFont(const QByteArray& mathFont);

    const FontFace& face(FaceId id) const { return *m_faces[static_cast<int>(id)]; }
    const FontFace& math() const { return face(FaceId::Math); }
    const MathTable& mathTable() const { return *m_mathTable; }

    static FontRef refFor(FaceId id) { return static_cast<FontRef>(id); }
    // Registers a system face; glyph indexes stay valid at any size.
    FontRef registerSystemFont(const QRawFont& font);
    QRawFont rawFont(FontRef ref, qreal pixelSize) const;

private:
    explicit FontCollection(const QByteArray* mathFont);

    std::array<std::unique_ptr<FontFace>, embeddedFaceCount> m_faces;
    std::unique_ptr<MathTable> m_mathTable;
    struct SystemFont {
        QRawFont font;
    };
    std::vector<SystemFont> m_systemFonts;
};

} // namespace noravi::math
