#pragma once

#include <QString>
#include <QStringView>
#include <variant>

namespace noravi::math::tex {

// mhchem's own error, which KaTeX passes on as it is (not as a parse error): an extra closing brace, or
// input none of its transitions takes.
struct ChemistryFailure {
    QString message;
};

// The TeX mhchem's \ce and \pu expand to, from their argument as mhchem rebuilds it from the tokens.
std::variant<QString, ChemistryFailure> chemistryToTex(QStringView source);
std::variant<QString, ChemistryFailure> unitsToTex(QStringView source);
// Builds mhchem's machines and compiles the patterns chemistry usually meets (a few milliseconds), so that
// the first \ce of a conversation does not pay for them. Safe on any thread.
void prepareChemistry();

} // namespace noravi::math::tex
