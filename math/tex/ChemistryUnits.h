#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace noravi::math::tex {

// The TeX mhchem's \pu expands to: its state machines for physical units ("pu", "pu-2", "pu-9,9"), with
// their actions and texify's rules for what they output. Nothing where mhchem itself fails (an extra
// closing brace, a character no transition takes).
std::optional<QString> unitsToTex(QStringView source);

} // namespace noravi::math::tex
