// mhchem's \ce and \pu: its parser's output for the argument, through texify.
#include "math/tex/ChemistryTex.h"

#include "math/tex/MhchemParser.h"
#include "math/tex/MhchemTexify.h"

namespace noravi::math::tex {
namespace {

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

} // namespace noravi::math::tex
