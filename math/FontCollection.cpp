/*
 * Holds the fonts a formula can be drawn with and names each by a small number, its FontRef.
 * Numbers below embeddedFaceCount index the embedded faces; the ones above index the system fonts
 * in the order they were registered. A fallback font is registered first, and rawFont later turns
 * its number and a pixel size back into a font.
 */
#include "math/FontCollection.h"

#include <QFile>

namespace noravi::math {
namespace {

// The order must match FaceId, whose values are used as indexes into the loaded faces.
constexpr std::array<const char*, embeddedFaceCount> facePaths{
    ":/noravi/math/latinmodern-math.otf",     ":/noravi/math/lmroman10-regular.otf",
    ":/noravi/math/lmroman10-bold.otf",       ":/noravi/math/lmroman10-italic.otf",
    ":/noravi/math/lmroman10-bolditalic.otf", ":/noravi/math/lmsans10-regular.otf",
    ":/noravi/math/lmsans10-bold.otf",        ":/noravi/math/lmsans10-oblique.otf",
    ":/noravi/math/lmmono10-regular.otf",
};

QByteArray readResource(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

FontCollection& FontCollection::shared() {
    // Never destroyed: QRawFont must not be released after the application object at exit.
    static FontCollection* collection = new FontCollection(nullptr);
    return *collection;
}

std::unique_ptr<FontCollection> FontCollection::withMathFont(const QByteArray& mathFont) {
    return std::unique_ptr<FontCollection>(new FontCollection(&mathFont));
}

FontCollection::FontCollection(const QByteArray* mathFont) {
    for (int i = 0; i < embeddedFaceCount; ++i)
        m_faces[i] = std::make_unique<FontFace>(i == 0 && mathFont ? *mathFont : readResource(facePaths[i]));
    // Built from the math face, so it has to come after the loop that loads the faces.
    m_mathTable = std::make_unique<MathTable>(m_faces[0]->hbFont());
}

FontRef FontCollection::registerSystemFont(const QRawFont& font) {
    // Fonts compare by their engine; familyName() is unsafe here (an empty family list in Qt 6.4 fallback
    // engines makes it crash).
    for (std::size_t i = 0; i < m_systemFonts.size(); ++i) {
        // Registering a font again returns its first number. Entries are only appended, so numbers
        // already handed out stay valid: the third system font is 9 + 2 = 11.
        if (m_systemFonts[i].font == font)
            return static_cast<FontRef>(embeddedFaceCount + i);
    }
    if (m_systemFonts.size() >= 0xFFFF - embeddedFaceCount)
        return FontCollection::refFor(FaceId::Roman);
    m_systemFonts.push_back({font});
    return static_cast<FontRef>(embeddedFaceCount + m_systemFonts.size() - 1);
}

QRawFont FontCollection::rawFont(FontRef ref, qreal pixelSize) const {
    if (ref < embeddedFaceCount)
        return m_faces[ref]->rawFont(pixelSize);
    const std::size_t index = ref - embeddedFaceCount;
    if (index >= m_systemFonts.size())
        return {};
    // A copy is resized; the registered font keeps its own size.
    QRawFont font = m_systemFonts[index].font;
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace noravi::math
