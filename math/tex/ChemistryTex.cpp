// mhchem's \ce and \pu: its parser's output for the argument, through texify.
#include "math/tex/ChemistryTex.h"

#include "math/tex/MhchemParser.h"
#include "math/tex/MhchemTexify.h"

namespace noravi::math::tex {
namespace {

// `machine` names the parser's machine to start in. Only mhchem's own failure becomes a value
// here; any other exception goes on to the caller.
std::variant<QString, ChemistryFailure> expand(QStringView source, QStringView machine) {
    try {
        return mhchem::texify(mhchem::parse(source.toString(), machine));
    } catch (const mhchem::Failure& failure) {
        return ChemistryFailure{failure.message};
    }
}

} // namespace

std::variant<QString, ChemistryFailure> chemistryToTex(QStringView source) {
    return expand(source, u"ce");
}

std::variant<QString, ChemistryFailure> unitsToTex(QStringView source) {
    return expand(source, u"pu");
}

void prepareChemistry() {
    // The results are dropped. The samples mix arrows with and without bracketed text, charges,
    // states such as (aq), a fraction and \text, so that one short run reaches many kinds of
    // input.
    for (const char16_t* equation :
         {u"2 H2O + CO2 <=> H2CO3 <=>[k_1][k_{-1}] H+ + HCO3^- (aq)", u"[Fe(CN)6]^{3-} + e- -> Fe^{II} v ^",
          u"CuSO4*5H2O ->[\\Delta][$T$] 1/2 O2, NaCl(s) + \\text{agua} A-B=C#D"})
        chemistryToTex(equation);
    unitsToTex(u"1.5e3 kJ mol^-1 // 37 \u00B0C + 12 345,6 m/s^{2}");
}

} // namespace noravi::math::tex
