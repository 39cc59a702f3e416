#pragma once

#include "math/tex/TexLexer.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace noravi::math::tex {

// A macro the formula defines (\def, \newcommand, \let): its replacement tokens in reading order, its
// number of arguments and, for \def, the tokens that delimit them (one list before each argument and one
// after the last).
struct MacroDefinition {
    // While \bra@ket's and \bra@set's argument expands, | and \| stand for the middle of the bracket:
    // `single` for |, `doubled` for \| and ||. \bra@set gives them back their meanings after the first.
    struct Braket {
        std::vector<Token> single, doubled;
        bool once = false;
        bool isDouble = false;
        std::shared_ptr<const MacroDefinition> oldBar, oldDoubleBar;
    };

    std::vector<Token> tokens;
    int numArgs = 0;
    std::vector<std::vector<QString>> delimiters;
    // \let to something that does not expand (a function or a character): \edef leaves it as it is.
    bool unexpandable = false;
    std::shared_ptr<const Braket> braket;
};

// KaTeX's Namespace for the formula's own macros: definitions are local to the group they are made in
// unless global, and a group's end restores what its definitions replaced.
class MacroNamespace {
public:
    void beginGroup() { m_undo.emplace_back(); }
    void endGroup();
    bool empty() const { return m_current.isEmpty(); }
    bool has(QStringView name) const { return m_current.contains(name.toString()); }
    const MacroDefinition* get(QStringView name) const;
    // An empty value removes the definition.
    void set(const QString& name, std::optional<MacroDefinition> value, bool global = false);

private:
    QHash<QString, MacroDefinition> m_current;
    // Per open group: what each name meant before the group changed it (empty: undefined).
    std::vector<QHash<QString, std::optional<MacroDefinition>>> m_undo;
};

} // namespace noravi::math::tex
