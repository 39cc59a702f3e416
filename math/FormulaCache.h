#pragma once

#include <QHash>
#include <QString>
#include <list>
#include <memory>

namespace noravi::math {

class Formula;

// Laid-out formulas by source and size, least recently used dropped first. The reveal of a reply renders
// the same formulas at every step; a hit costs one hash lookup.
class FormulaCache {
public:
    explicit FormulaCache(std::size_t capacity = 512);

    std::shared_ptr<const Formula> find(const QString& tex, float pixelSize, bool displayStyle);
    void insert(const QString& tex, float pixelSize, bool displayStyle,
                std::shared_ptr<const Formula> formula);
    void clear();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Key {
        QString tex;
        int size64; // pixel size in 1/64 px
        bool display;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.tex, key.size64, key.display);
    }
    struct Entry {
        Key key;
        std::shared_ptr<const Formula> formula;
    };
    static Key keyFor(const QString& tex, float pixelSize, bool displayStyle);

    std::size_t m_capacity;
    std::list<Entry> m_entries; // most recent first
    QHash<Key, std::list<Entry>::iterator> m_index;
};

} // namespace noravi::math
