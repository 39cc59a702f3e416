#include "math/tex/PrepassMacros.h"

#include <array>

namespace noravi::math::tex {

std::span<const TexMacro> prepassMacros() {
    // The explicit style switch comes out as <mstyle displaystyle="…" scriptlevel="0"> around the fraction.
    // The logos are drawn as TeX draws them (raised A, lowered E); KaTeX's MathML writes plain letters.
    // \minuso is KaTeX's HTML drawing of it (a minus over a small circle); its MathML writes U+29B5, which
    // no embedded font has.
    // \bigm| comes as the same <mo> as \big|, an ordinary atom; as \mathrel it keeps its relation class.
    static constexpr std::array<TexMacro, 12> macros{{
        {u"\\dfrac", u"{\\displaystyle\\frac{#1}{#2}}"},
        {u"\\tfrac", u"{\\textstyle\\frac{#1}{#2}}"},
        {u"\\dbinom", u"{\\displaystyle\\binom{#1}{#2}}"},
        {u"\\tbinom", u"{\\textstyle\\binom{#1}{#2}}"},
        {u"\\bigm", u"\\mathrel{\\big#1}"},
        {u"\\Bigm", u"\\mathrel{\\Big#1}"},
        {u"\\biggm", u"\\mathrel{\\bigg#1}"},
        {u"\\Biggm", u"\\mathrel{\\Bigg#1}"},
        {u"\\TeX", u"\\textrm{T\\kern-.1667em\\raisebox{-.5ex}{E}\\kern-.125emX}"},
        {u"\\LaTeX", u"\\textrm{L\\kern-.36em\\raisebox{0.205em}{\\scriptstyle A}\\kern-.15em\\TeX}"},
        {u"\\KaTeX", u"\\textrm{K\\kern-.17em\\raisebox{0.205em}{\\scriptstyle A}\\kern-.15em\\TeX}"},
        {u"\\minuso",
         u"\\mathbin{{\\mathrlap{\\mathchoice{\\kern{0.145em}}{\\kern{0.145em}}{\\kern{0.1015em}}"
         u"{\\kern{0.0725em}}\\circ}{-}}}"},
    }};
    return macros;
}

} // namespace noravi::math::tex
