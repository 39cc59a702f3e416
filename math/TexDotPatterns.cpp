#include "math/TexDotPatterns.h"

#include "math/LayoutContext.h"
#include "math/LayoutHelpers.h"

#include <array>

namespace noravi::math {
namespace {

struct Dot {
    float xEm; // the period's origin
    float raiseEm;
};

// \vdots: \vbox{\baselineskip4pt \kern6pt \hbox{.}\hbox{.}\hbox{.}}, 1.5 em tall with its kern (KaTeX adds
// it as a strut); the periods' baselines 0.4 em apart, the last on the formula's baseline.
constexpr std::array<Dot, 3> verticalDots{{{0, 0.8f}, {0, 0.4f}, {0, 0}}};
constexpr float verticalHeightEm = 1.5f;

// \ddots: \mkern1mu \raise7pt\hbox{.} \mkern2mu \raise4pt\hbox{.} \mkern2mu \raise1pt\hbox{.} \mkern1mu,
// with the first period in a box 1.5 em tall as well.
constexpr float muEm = 1.0f / 18;

} // namespace

std::optional<Box> texDotPattern(const QString& text, const Style& style, LayoutContext& context) {
    const bool vertical = text == u"\u22EE";
    if (!vertical && text != u"\u22F1")
        return std::nullopt;
    const auto period = context.shaper.shape(QStringLiteral("."), MathVariant::Normal, style.scriptLevel);
    const float em = style.fontSize;
    const float advance = period->advance * em;
    Box box;
    if (vertical) {
        for (const Dot& dot : verticalDots)
            appendShaped(box, *period, dot.xEm * em, -dot.raiseEm * em, style);
        box.width = advance;
    } else {
        const float step = advance + 2 * muEm * em;
        const std::array<Dot, 3> diagonal{
            {{muEm, 0.7f}, {muEm + step / em, 0.4f}, {muEm + 2 * step / em, 0.1f}}};
        for (const Dot& dot : diagonal)
            appendShaped(box, *period, dot.xEm * em, -dot.raiseEm * em, style);
        box.width = 3 * advance + 6 * muEm * em;
    }
    box.ascent = verticalHeightEm * em;
    box.descent = period->inkBottom * em;
    return box;
}

} // namespace noravi::math
