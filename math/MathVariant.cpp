/*
 * Parses mathvariant names and maps plain letters, digits and Greek to their styled Unicode code
 * points. mapToVariant looks first in a table of exceptions, then adds the character's offset to
 * the start of its range from blocksFor, and returns the character unchanged if neither applies.
 * The tables are constexpr and nothing is kept between calls.
 */
#include "math/MathVariant.h"

#include <QString>
#include <array>

namespace noravi::math {
namespace {

struct VariantName {
    const char* name;
    MathVariant variant;
};

// Names that are not listed, such as "initial" or "tailed", make parseMathVariant return nullopt.
constexpr std::array variantNames{
    VariantName{"normal", MathVariant::Normal},
    VariantName{"bold", MathVariant::Bold},
    VariantName{"italic", MathVariant::Italic},
    VariantName{"bold-italic", MathVariant::BoldItalic},
    VariantName{"double-struck", MathVariant::DoubleStruck},
    VariantName{"bold-fraktur", MathVariant::BoldFraktur},
    VariantName{"script", MathVariant::Script},
    VariantName{"bold-script", MathVariant::BoldScript},
    VariantName{"fraktur", MathVariant::Fraktur},
    VariantName{"sans-serif", MathVariant::SansSerif},
    VariantName{"bold-sans-serif", MathVariant::BoldSansSerif},
    VariantName{"sans-serif-italic", MathVariant::SansSerifItalic},
    VariantName{"sans-serif-bold-italic", MathVariant::SansSerifBoldItalic},
    VariantName{"monospace", MathVariant::Monospace},
};

// First code point of each variant's capital Latin, small Latin, digits, capital Greek and small Greek
// ranges; 0 where Unicode has no such range.
struct VariantBlocks {
    char32_t latinCapital;
    char32_t latinSmall;
    char32_t digits;
    char32_t greekCapital;
    char32_t greekSmall;
};

// A 0 makes mapToVariant skip that range, so an italic '5' stays '5'. The switch has no default,
// which lets a compiler warn when a new variant is not handled; Normal falls through to the
// all-zero result.
constexpr VariantBlocks blocksFor(MathVariant variant) {
    switch (variant) {
    case MathVariant::Bold:
        return {0x1D400, 0x1D41A, 0x1D7CE, 0x1D6A8, 0x1D6C2};
    case MathVariant::Italic:
        return {0x1D434, 0x1D44E, 0, 0x1D6E2, 0x1D6FC};
    case MathVariant::BoldItalic:
        return {0x1D468, 0x1D482, 0, 0x1D71C, 0x1D736};
    case MathVariant::Script:
        return {0x1D49C, 0x1D4B6, 0, 0, 0};
    case MathVariant::BoldScript:
        return {0x1D4D0, 0x1D4EA, 0, 0, 0};
    case MathVariant::Fraktur:
        return {0x1D504, 0x1D51E, 0, 0, 0};
    case MathVariant::DoubleStruck:
        return {0x1D538, 0x1D552, 0x1D7D8, 0, 0};
    case MathVariant::BoldFraktur:
        return {0x1D56C, 0x1D586, 0, 0, 0};
    case MathVariant::SansSerif:
        return {0x1D5A0, 0x1D5BA, 0x1D7E2, 0, 0};
    case MathVariant::BoldSansSerif:
        return {0x1D5D4, 0x1D5EE, 0x1D7EC, 0x1D756, 0x1D770};
    case MathVariant::SansSerifItalic:
        return {0x1D608, 0x1D622, 0, 0, 0};
    case MathVariant::SansSerifBoldItalic:
        return {0x1D63C, 0x1D656, 0, 0x1D790, 0x1D7AA};
    case MathVariant::Monospace:
        return {0x1D670, 0x1D68A, 0x1D7F6, 0, 0};
    case MathVariant::Normal:
        break;
    }
    return {0, 0, 0, 0, 0};
}

// An exception to the plain offset rule for one letter in one variant. The bold forms have no
// entries: script 'B' maps to 0x212C, but bold script 'B' is 0x1D4D0 + 1 = 0x1D4D1.
struct Hole {
    MathVariant variant;
    char32_t from;
    char32_t to;
};

// Letters that were encoded in Letterlike Symbols before the mathematical block existed.
constexpr std::array holes{
    Hole{MathVariant::Italic, U'h', 0x210E},       Hole{MathVariant::Script, U'B', 0x212C},
    Hole{MathVariant::Script, U'E', 0x2130},       Hole{MathVariant::Script, U'F', 0x2131},
    Hole{MathVariant::Script, U'H', 0x210B},       Hole{MathVariant::Script, U'I', 0x2110},
    Hole{MathVariant::Script, U'L', 0x2112},       Hole{MathVariant::Script, U'M', 0x2133},
    Hole{MathVariant::Script, U'R', 0x211B},       Hole{MathVariant::Script, U'e', 0x212F},
    Hole{MathVariant::Script, U'g', 0x210A},       Hole{MathVariant::Script, U'o', 0x2134},
    Hole{MathVariant::Fraktur, U'C', 0x212D},      Hole{MathVariant::Fraktur, U'H', 0x210C},
    Hole{MathVariant::Fraktur, U'I', 0x2111},      Hole{MathVariant::Fraktur, U'R', 0x211C},
    Hole{MathVariant::Fraktur, U'Z', 0x2128},      Hole{MathVariant::DoubleStruck, U'C', 0x2102},
    Hole{MathVariant::DoubleStruck, U'H', 0x210D}, Hole{MathVariant::DoubleStruck, U'N', 0x2115},
    Hole{MathVariant::DoubleStruck, U'P', 0x2119}, Hole{MathVariant::DoubleStruck, U'Q', 0x211A},
    Hole{MathVariant::DoubleStruck, U'R', 0x211D}, Hole{MathVariant::DoubleStruck, U'Z', 0x2124},
};

// Position of a Greek letter inside a mathematical Greek range (capitals, then small letters and the
// symbol forms that follow them).
int greekCapitalIndex(char32_t c) {
    // Unicode assigns no letter to 0x3A2, which would have index 17. The mathematical ranges use
    // that place for the theta symbol, so it is excluded here and returned for 0x3F4 below. Omega
    // gets 24, and nabla follows at 25.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return static_cast<int>(c - 0x391);
    if (c == 0x3F4) // ϴ
        return 17;
    if (c == 0x2207) // ∇
        return 25;
    return -1;
}

// Alpha to omega take 0 to 24, final sigma included, and the symbol forms follow in the order of
// the mathematical ranges, not of their own code points. -1 means no match, since 0 is alpha.
int greekSmallIndex(char32_t c) {
    if (c >= 0x3B1 && c <= 0x3C9)
        return static_cast<int>(c - 0x3B1);
    switch (c) {
    case 0x2202: // ∂
        return 25;
    case 0x3F5: // ϵ
        return 26;
    case 0x3D1: // ϑ
        return 27;
    case 0x3F0: // ϰ
        return 28;
    case 0x3D5: // ϕ
        return 29;
    case 0x3F1: // ϱ
        return 30;
    case 0x3D6: // ϖ
        return 31;
    default:
        return -1;
    }
}

} // namespace

std::optional<MathVariant> parseMathVariant(QStringView text) {
    for (const auto& entry : variantNames) {
        // The comparison is exact and case-sensitive, so "Bold" or a name with surrounding spaces
        // gives nullopt.
        if (text == QLatin1String(entry.name))
            return entry.variant;
    }
    return std::nullopt;
}

char32_t mapToVariant(char32_t c, MathVariant variant) {
    if (variant == MathVariant::Normal)
        return c;
    // Has to come before the range arithmetic. Italic 'h' would otherwise become 0x1D44E + 7 =
    // 0x1D455, a code point that Unicode leaves unassigned.
    for (const Hole& hole : holes) {
        if (hole.variant == variant && hole.from == c)
            return hole.to;
    }
    const VariantBlocks blocks = blocksFor(variant);
    // Bold 'C' gives 0x1D400 + 2 = 0x1D402. The ranges are contiguous, so the offset from 'A' is
    // enough.
    if (c >= U'A' && c <= U'Z' && blocks.latinCapital)
        return blocks.latinCapital + (c - U'A');
    if (c >= U'a' && c <= U'z' && blocks.latinSmall)
        return blocks.latinSmall + (c - U'a');
    if (c >= U'0' && c <= U'9' && blocks.digits)
        return blocks.digits + (c - U'0');
    // The dotless letters lie outside the ranges in blocksFor and are mapped for Italic alone; in
    // other variants they come back unchanged.
    if (variant == MathVariant::Italic && c == 0x131) // dotless i
        return 0x1D6A4;
    if (variant == MathVariant::Italic && c == 0x237) // dotless j
        return 0x1D6A5;
    // Bold omega, 0x3A9, has index 24 and becomes 0x1D6A8 + 24 = 0x1D6C0. A capital that finds no
    // index goes on to the small Greek test.
    if (blocks.greekCapital) {
        if (const int index = greekCapitalIndex(c); index >= 0)
            return blocks.greekCapital + static_cast<char32_t>(index);
    }
    if (blocks.greekSmall) {
        if (const int index = greekSmallIndex(c); index >= 0)
            return blocks.greekSmall + static_cast<char32_t>(index);
    }
    // Operators, punctuation, characters that are already styled and letters without a range in
    // this variant end here.
    return c;
}

// Answers for the variant alone, whether or not mapToVariant has a styled form for a given
// character. A new bold variant has to be listed, as the default is false.
bool isBold(MathVariant variant) {
    switch (variant) {
    case MathVariant::Bold:
    case MathVariant::BoldItalic:
    case MathVariant::BoldFraktur:
    case MathVariant::BoldScript:
    case MathVariant::BoldSansSerif:
    case MathVariant::SansSerifBoldItalic:
        return true;
    default:
        return false;
    }
}

// Bold italic variants are listed here and in isBold, so both functions can be true for one
// variant.
bool isItalic(MathVariant variant) {
    switch (variant) {
    case MathVariant::Italic:
    case MathVariant::BoldItalic:
    case MathVariant::SansSerifItalic:
    case MathVariant::SansSerifBoldItalic:
        return true;
    default:
        return false;
    }
}

} // namespace noravi::math
