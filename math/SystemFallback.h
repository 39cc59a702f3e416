#pragma once

#include <QFont>

namespace noravi::math {

// What the system's font fallback costs once per process, taken off the thread that lays out formulas
// where it can be. Qt keeps the fallback fonts it has looked at per thread, so what another thread can
// prepare is what is shared: the font database and fontconfig's own caches. What it cannot (Qt's search
// through every fallback family for a character) is skipped for characters that no installed font has,
// which is the costly case: the search then reads every family's pattern (about 2 ms for CJK text on a
// machine without a CJK font) to find nothing.
class SystemFallback {
public:
    // Loads the shared part and finds the characters the installed fonts cover; on any thread, once the
    // application's own fonts are registered.
    static void prepare();
    // False only when prepare() has finished and no installed font has the character; Qt's search would
    // then end at the first font's missing glyph, which the font alone gives at once.
    static bool someFontMayHave(char32_t c);
    // The font that system text is laid out with.
    static QFont layoutFont(qreal pixelSize, bool bold, bool italic);
};

} // namespace noravi::math
