#pragma once

#include <QChar>

namespace noravi::math::tex {

// KaTeX's Unicode sub- and superscript characters (x², H₂O): what each one stands for, read as a script.
struct UnicodeScript {
    char16_t character;
    char16_t meaning;
    bool subscript;
};

// The entry of a sub- or superscript character, or null.
const UnicodeScript* findUnicodeScript(QChar c);

} // namespace noravi::math::tex
