#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace noravi::math::tex {

// The TeX mhchem's \ce expands to, for the reaction equations replies write: formulas with counts,
// charges and states, coefficients, `+`, reaction arrows with their labels, precipitate and gas marks,
// bonds between atoms. Anything else gives nothing, so that mhchem itself expands it.
std::optional<QString> chemistryToTex(QStringView source);

} // namespace noravi::math::tex
