#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace noravi::math::tex::mhchem {

// mhchem's own failures: unbalanced braces in its input, and the "mhchem bug" cases (a character no
// transition takes). KaTeX reports the message as it is, not as a parse error.
struct Failure {
    QString message;
};

// What a pattern matched, as mhchem's match_ hands it to an action: one string, or the groups of the
// patterns that give several (`isList`), and the input left.
struct Match {
    QStringList groups;
    QString remainder;
    bool isList = false;
    const QString& text() const { return groups.front(); }
};

using Pattern = std::optional<Match> (*)(const QString& input);

// mhchem's pattern of that name; null for a name mhchem does not have.
Pattern findPattern(QStringView name);

} // namespace noravi::math::tex::mhchem
