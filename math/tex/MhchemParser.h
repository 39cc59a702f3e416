#pragma once

#include "math/tex/MhchemPatterns.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace noravi::math::tex::mhchem {

// One piece of a machine's output, as mhchem's parser output: literal TeX (no type), or a typed item that
// texify turns into TeX. Which fields a type uses is texify's business.
struct Item;
using Items = std::vector<Item>;
struct Item {
    QString type;
    // The literal text, or the item's string: p1, kind_, r (arrows), color and color1.
    QString text;
    // p2 when it is a string (fractions).
    QString text2;
    // p1 and p2 when they are parser output; an arrow's rd and rq; color2 in p1.
    Items p1, p2;
    // chemfive's a, b, p, o, q, d and dType.
    Items a, b, p, o, q, d;
    QString dType;
};

// mhchemParser.go: `input` through the state machine of that name ("ce", "pu", and the ones they call).
// Throws Failure where mhchem throws.
Items parse(QString input, QStringView machine);

} // namespace noravi::math::tex::mhchem
