/*
 * Keeps entries in a list ordered by use, with a hash from key to list iterator for lookup. Both
 * find() and insert() move the entry they touch to the front, and eviction takes from the back.
 * The stored iterators stay valid because splicing a std::list relinks nodes without moving them.
 */
#include "math/FormulaCache.h"

#include <cmath>

namespace noravi::math {

// At least 1, or insert() would evict the entry it has just added.
FormulaCache::FormulaCache(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1)) {
}

FormulaCache::Key FormulaCache::keyFor(const QString& tex, float pixelSize, bool displayStyle) {
    return Key{tex, static_cast<int>(std::lround(pixelSize * 64)), displayStyle};
}

std::shared_ptr<const Formula> FormulaCache::find(const QString& tex, float pixelSize, bool displayStyle) {
    const auto found = m_index.constFind(keyFor(tex, pixelSize, displayStyle));
    if (found == m_index.constEnd())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return m_entries.front().formula;
}

void FormulaCache::insert(const QString& tex, float pixelSize, bool displayStyle,
                          std::shared_ptr<const Formula> formula) {
    Key key = keyFor(tex, pixelSize, displayStyle);
    if (const auto found = m_index.find(key); found != m_index.end()) {
        (*found)->formula = std::move(formula);
        m_entries.splice(m_entries.begin(), m_entries, *found);
        return;
    }
    m_entries.push_front(Entry{key, std::move(formula)});
    m_index.insert(std::move(key), m_entries.begin());
    while (m_entries.size() > m_capacity) {
        // The index goes first, since its key is read from the entry that pop_back() destroys.
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}

void FormulaCache::clear() {
    m_index.clear();
    m_entries.clear();
}

} // namespace noravi::math
