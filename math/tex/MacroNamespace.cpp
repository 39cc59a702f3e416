/*
 * Keeps the current macro meanings in one table and, for each open group, a record of what to put
 * back. set() writes both, and endGroup() replays the innermost record over the table, so lookups
 * never have to search through groups.
 */
#include "math/tex/MacroNamespace.h"

namespace noravi::math::tex {

void MacroNamespace::endGroup() {
    if (m_undo.empty())
        return;
    const QHash<QString, std::optional<MacroDefinition>> undo = std::move(m_undo.back());
    m_undo.pop_back();
    for (auto it = undo.cbegin(); it != undo.cend(); ++it) {
        if (it.value())
            m_current.insert(it.key(), *it.value());
        else
            m_current.remove(it.key());
    }
}

// The pointer leads into m_current, so it must not be kept across a set() or endGroup().
const MacroDefinition* MacroNamespace::get(QStringView name) const {
    const auto found = m_current.constFind(name.toString());
    return found == m_current.cend() ? nullptr : &found.value();
}

void MacroNamespace::set(const QString& name, std::optional<MacroDefinition> value, bool global) {
    if (global) {
        // No open group restores the old meaning; the innermost one "restores" the new value, so it
        // outlives every group (KaTeX's way).
        for (auto& undo : m_undo)
            undo.remove(name);
        if (!m_undo.empty())
            m_undo.back().insert(name, value);
    } else if (!m_undo.empty() && !m_undo.back().contains(name)) {
        // Only the first change in a group is recorded. If a macro is 1 outside and set to 2 and
        // then 3 inside, the group must end at 1; recording again would bring back 2.
        const auto found = m_current.constFind(name);
        m_undo.back().insert(name, found == m_current.cend() ? std::nullopt
                                                             : std::optional<MacroDefinition>(found.value()));
    }
    if (value)
        m_current.insert(name, std::move(*value));
    else
        m_current.remove(name);
}

} // namespace noravi::math::tex
