/*
 * Maps a Unicode superscript or subscript character to the plain character it stands for and to
 * the side of the base it belongs on. The data is one constant table ordered by code unit, and the
 * lookup is a binary search over it, so a new entry must go in at its sorted place or lookups may
 * miss it and its neighbours. Nothing is built at run time and no state changes, so calls may come
 * in any order.
 */
#include "math/tex/UnicodeScripts.h"

#include <algorithm>
#include <iterator>

namespace noravi::math::tex {
namespace {

// KaTeX's uSubsAndSups, sorted by character; subscripts are those of its unicodeSubRegEx.
constexpr UnicodeScript scripts[] = {
    {0x00b2, u'\u0032', false}, {0x00b3, u'\u0033', false}, {0x00b9, u'\u0031', false},
    {0x02b0, u'\u0068', false}, {0x02b2, u'\u006a', false}, {0x02b3, u'\u0072', false},
    {0x02b7, u'\u0077', false}, {0x02b8, u'\u0079', false}, {0x02e1, u'\u006c', false},
    {0x02e2, u'\u0073', false}, {0x02e3, u'\u0078', false}, {0x1d2c, u'\u0041', false},
    {0x1d2e, u'\u0042', false}, {0x1d30, u'\u0044', false}, {0x1d31, u'\u0045', false},
    {0x1d33, u'\u0047', false}, {0x1d34, u'\u0048', false}, {0x1d35, u'\u0049', false},
    {0x1d36, u'\u004a', false}, {0x1d37, u'\u004b', false}, {0x1d38, u'\u004c', false},
    {0x1d39, u'\u004d', false}, {0x1d3a, u'\u004e', false}, {0x1d3c, u'\u004f', false},
    {0x1d3e, u'\u0050', false}, {0x1d3f, u'\u0052', false}, {0x1d40, u'\u0054', false},
    {0x1d41, u'\u0055', false}, {0x1d42, u'\u0057', false}, {0x1d43, u'\u0061', false},
    {0x1d47, u'\u0062', false}, {0x1d48, u'\u0064', false}, {0x1d49, u'\u0065', false},
    {0x1d4d, u'\u0067', false}, {0x1d4f, u'\u006b', false}, {0x1d50, u'\u006d', false},
    {0x1d52, u'\u006f', false}, {0x1d56, u'\u0070', false}, {0x1d57, u'\u0074', false},
    {0x1d58, u'\u0075', false}, {0x1d5b, u'\u0076', false}, {0x1d5d, u'\u03b2', false},
    {0x1d5e, u'\u03b3', false}, {0x1d5f, u'\u03b4', false}, {0x1d60, u'\u03d5', false},
    {0x1d61, u'\u03c7', false}, {0x1d62, u'\u0069', true},  {0x1d63, u'\u0072', true},
    {0x1d64, u'\u0075', true},  {0x1d65, u'\u0076', true},  {0x1d66, u'\u03b2', true},
    {0x1d67, u'\u03b3', true},  {0x1d68, u'\u03c1', true},  {0x1d69, u'\u03d5', true},
    {0x1d6a, u'\u03c7', true},  {0x1d9c, u'\u0063', false}, {0x1da0, u'\u0066', false},
    {0x1dbb, u'\u007a', false}, {0x1dbf, u'\u03b8', false}, {0x2070, u'\u0030', false},
    {0x2071, u'\u0069', false}, {0x2074, u'\u0034', false}, {0x2075, u'\u0035', false},
    {0x2076, u'\u0036', false}, {0x2077, u'\u0037', false}, {0x2078, u'\u0038', false},
    {0x2079, u'\u0039', false}, {0x207a, u'\u002b', false}, {0x207b, u'\u002d', false},
    {0x207c, u'\u003d', false}, {0x207d, u'\u0028', false}, {0x207e, u'\u0029', false},
    {0x207f, u'\u006e', false}, {0x2080, u'\u0030', true},  {0x2081, u'\u0031', true},
    {0x2082, u'\u0032', true},  {0x2083, u'\u0033', true},  {0x2084, u'\u0034', true},
    {0x2085, u'\u0035', true},  {0x2086, u'\u0036', true},  {0x2087, u'\u0037', true},
    {0x2088, u'\u0038', true},  {0x2089, u'\u0039', true},  {0x208a, u'\u002b', true},
    {0x208b, u'\u002d', true},  {0x208c, u'\u003d', true},  {0x208d, u'\u0028', true},
    {0x208e, u'\u0029', true},  {0x2090, u'\u0061', true},  {0x2091, u'\u0065', true},
    {0x2092, u'\u006f', true},  {0x2093, u'\u0078', true},  {0x2095, u'\u0068', true},
    {0x2096, u'\u006b', true},  {0x2097, u'\u006c', true},  {0x2098, u'\u006d', true},
    {0x2099, u'\u006e', true},  {0x209a, u'\u0070', true},  {0x209b, u'\u0073', true},
    {0x209c, u'\u0074', true},  {0x2c7c, u'\u006a', true},  {0x2c7d, u'\u0056', false},
};

} // namespace

// The result points into the constant table: it stays valid for the whole run and is not the
// caller's to free. The key is one UTF-16 unit, so half of a surrogate pair finds nothing, those
// values lying past the last entry.
const UnicodeScript* findUnicodeScript(QChar c) {
    // Finds the first entry whose character is not below the key. U+2083 lands on its own entry,
    // meaning "3" as a subscript; U+2094 has no entry and lands on the one for U+2095.
    const auto found =
        std::lower_bound(std::begin(scripts), std::end(scripts), c.unicode(),
                         [](const UnicodeScript& entry, char16_t key) { return entry.character < key; });
    // The end test must come first, since a key above U+2C7D yields the end iterator, which may
    // not be dereferenced. The equality test then turns a near miss into null: a plain "x" lands
    // on the first entry, U+00B2, and is rejected.
    return found != std::end(scripts) && found->character == c.unicode() ? &*found : nullptr;
}

} // namespace noravi::math::tex
