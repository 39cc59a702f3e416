#include "math/SystemFallback.h"

#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <atomic>
#ifdef NORAVI_WITH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace noravi::math {
namespace {

#ifdef NORAVI_WITH_FONTCONFIG
// Every character some installed font has; null until prepare() has built it. Built once and never freed:
// readers on another thread may hold it until the program ends.
std::atomic<FcCharSet*> coverage{nullptr};

FcCharSet* installedCoverage() {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcCharSet* all = FcCharSetCreate();
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch)
                FcCharSetMerge(all, charset, nullptr);
        }
        FcFontSetDestroy(fonts);
    }
    return all;
}
#endif

} // namespace

void SystemFallback::prepare() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // The first text laid out populates Qt's font database and reads fontconfig's fallback lists; both are
    // shared by every thread.
    const QFont font = layoutFont(100, false, false);
    QTextLayout layout(QStringLiteral("Жж Ωω"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QRawFont::fromFont(font);
#ifdef NORAVI_WITH_FONTCONFIG
    FcCharSet* expected = nullptr;
    FcCharSet* built = installedCoverage();
    if (!coverage.compare_exchange_strong(expected, built))
        FcCharSetDestroy(built);
#endif
}

bool SystemFallback::someFontMayHave(char32_t c) {
#ifdef NORAVI_WITH_FONTCONFIG
    const FcCharSet* all = coverage.load(std::memory_order_acquire);
    return !all || FcCharSetHasChar(all, c);
#else
    Q_UNUSED(c);
    return true;
#endif
}

QFont SystemFallback::layoutFont(qreal pixelSize, bool bold, bool italic) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace noravi::math
