/*
 * Looks up a symbol by name in one of two tables, for math and for text, which are turned into
 * hash maps on the first call and kept for the life of the program.
 */
#include "math/tex/TexSymbols.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace noravi::math::tex {
namespace {

// Generated from KaTeX 0.16.4 by generate-symbols.js.
const Symbol mathSymbols[] = {
#include "math/tex/SymbolsMath.inc"
};

const Symbol textSymbols[] = {
#include "math/tex/SymbolsText.inc"
};

using Table = std::unordered_map<std::u16string_view, const Symbol*>;

// The keys view the names in the static arrays, so nothing is copied. emplace keeps the first
// entry when a name repeats, which makes the array order matter.
Table makeTable(const Symbol* begin, const Symbol* end) {
    Table table;
    table.reserve(end - begin);
    for (const Symbol* symbol = begin; symbol != end; ++symbol)
        table.emplace(symbol->name, symbol);
    return table;
}

} // namespace

const Symbol* findSymbol(Mode mode, QStringView name, bool shadowedToo) {
    static const Table math = makeTable(std::begin(mathSymbols), std::end(mathSymbols));
    static const Table text = makeTable(std::begin(textSymbols), std::end(textSymbols));
    const Table& table = mode == Mode::Math ? math : text;
    const auto found = table.find(std::u16string_view(name.utf16(), name.size()));
    if (found == table.end() || (found->second->shadowed && !shadowedToo))
        return nullptr;
    return found->second;
}

} // namespace noravi::math::tex
