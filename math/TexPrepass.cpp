#include "math/TexPrepass.h"

#include <QString>
#include <array>

namespace noravi::math {

std::span<const TexMacro> prepassMacros() {
    // The explicit style switch comes out as <mstyle displaystyle="…" scriptlevel="0"> around the fraction.
    // The logos are drawn as TeX draws them (raised A, lowered E); KaTeX's MathML writes plain letters.
    static constexpr std::array<TexMacro, 7> macros{{
        {"\\dfrac", "{\\displaystyle\\frac{#1}{#2}}"},
        {"\\tfrac", "{\\textstyle\\frac{#1}{#2}}"},
        {"\\dbinom", "{\\displaystyle\\binom{#1}{#2}}"},
        {"\\tbinom", "{\\textstyle\\binom{#1}{#2}}"},
        {"\\TeX", "\\textrm{T\\kern-.1667em\\raisebox{-.5ex}{E}\\kern-.125emX}"},
        {"\\LaTeX", "\\textrm{L\\kern-.36em\\raisebox{0.205em}{\\scriptstyle A}\\kern-.15em\\TeX}"},
        {"\\KaTeX", "\\textrm{K\\kern-.17em\\raisebox{0.205em}{\\scriptstyle A}\\kern-.15em\\TeX}"},
    }};
    return macros;
}

QString prepareTex(const QString& tex) {
    if (!tex.contains(QLatin1String("{array}")))
        return tex;
    QString out = tex;
    out.replace(QLatin1String("\\begin{array}"), QLatin1String("{\\kern0.5em\\begin{array}"));
    out.replace(QLatin1String("\\end{array}"), QLatin1String("\\end{array}\\kern0.5em}"));
    return out;
}

bool prepassRewrites(const QString& tex) {
    if (tex.contains(QLatin1String("{array}")))
        return true;
    for (const TexMacro& macro : prepassMacros())
        if (tex.contains(QLatin1String(macro.name)))
            return true;
    return false;
}

} // namespace noravi::math
