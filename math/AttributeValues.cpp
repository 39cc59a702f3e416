/*
 * Turns MathML attribute strings and inline CSS into typed values. Reading and resolving are
 * separate steps: parseLength yields a number, a unit and a sign, and resolveLength or
 * resolveDimension later multiplies that by the sizes in a LengthBasis. Line thickness, CSS
 * borders and text shadows all go through parseLength for their lengths. The functions share only
 * the constant tables of spaces and units, and text that cannot be read as the wanted value comes
 * back as nullopt, so the caller picks the fallback.
 */
#include "math/AttributeValues.h"

#include <QString>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace noravi::math {
namespace {

struct NamedSpace {
    const char* name;
    float em;
};

constexpr std::array namedSpaces{
    NamedSpace{"veryverythinmathspace", 1.0f / 18},  NamedSpace{"verythinmathspace", 2.0f / 18},
    NamedSpace{"thinmathspace", 3.0f / 18},          NamedSpace{"mediummathspace", 4.0f / 18},
    NamedSpace{"thickmathspace", 5.0f / 18},         NamedSpace{"verythickmathspace", 6.0f / 18},
    NamedSpace{"veryverythickmathspace", 7.0f / 18},
};

// A parsed number times `factor` is the stored value, so several names can share one unit: "5pt"
// is stored as 0.5 Em, "2in" as 192 Px.
struct UnitName {
    const char* name;
    Length::Unit unit;
    float factor; // converts to the unit's base (em, ex, px, mu, percent, pseudo-units)
};

// TeX points are tenths of the font size (KaTeX's own convention), so sizes from TeX scale with the
// formula; the CSS absolute units keep their CSS meaning.
constexpr std::array unitNames{
    UnitName{"em", Length::Unit::Em, 1},
    UnitName{"ex", Length::Unit::Ex, 1},
    UnitName{"px", Length::Unit::Px, 1},
    UnitName{"pt", Length::Unit::Em, 0.1f},
    UnitName{"pc", Length::Unit::Em, 1.2f},
    UnitName{"mu", Length::Unit::Mu, 1},
    UnitName{"in", Length::Unit::Px, 96},
    UnitName{"cm", Length::Unit::Px, 96 / 2.54f},
    UnitName{"mm", Length::Unit::Px, 9.6f / 2.54f},
    UnitName{"%", Length::Unit::Percent, 1},
    UnitName{"width", Length::Unit::Width, 1},
    UnitName{"height", Length::Unit::Height, 1},
    UnitName{"depth", Length::Unit::Depth, 1},
};

// Digits and dots only, as QStringView::toFloat reads them (rounded to a double, then to a float), without
// its locale machinery, which costs more than the rest of an operator's attributes.
std::optional<float> parseDigits(QStringView text) {
    char buffer[64];
    // The digits must fit the stack buffer, so a run of 64 characters or more is refused rather
    // than cut short.
    if (text.size() >= qsizetype(sizeof buffer))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i)
        buffer[i] = char(text[i].unicode());
    double value = 0;
    const char* last = buffer + text.size();
    const auto [stop, error] = std::from_chars(buffer, last, value);
    // The whole run has to be consumed: "1.2.3" stops at the second dot and is refused. A number
    // out of double's range sets the error.
    if (error != std::errc() || stop != last)
        return std::nullopt;
    return float(value);
}

} // namespace

// Takes off the sign first, then tries the named spaces, then a number with a unit. The sign stays
// in its own field instead of being folded into the value, because resolveDimension must tell
// "+2px" (an increment) from "2px" (a new size).
std::optional<Length> parseLength(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    Length length;
    if (text.front() == u'+' || text.front() == u'-') {
        length.sign = text.front() == u'+' ? Length::Sign::Plus : Length::Sign::Minus;
        text = text.mid(1).trimmed();
    }
    for (const auto& space : namedSpaces) {
        if (text == QLatin1String(space.name)) {
            length.value = space.em;
            length.unit = Length::Unit::Em;
            return length;
        }
        // The prefix is 8 characters long. "negativethinmathspace" gives the value -3/18 em with
        // no sign set, so it counts as a plain negative length and not as a decrement.
        if (text.startsWith(u"negative") && text.mid(8) == QLatin1String(space.name)) {
            length.value = -space.em;
            length.unit = Length::Unit::Em;
            return length;
        }
    }
    qsizetype end = 0;
    // A lone "." gets through the loop but is no number, so at least one digit is required; ".5"
    // passes. A second sign, as in "--2px", also ends here without a digit.
    bool digits = false;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.')) {
        digits = digits || text[end].isDigit();
        ++end;
    }
    if (!digits)
        return std::nullopt;
    const std::optional<float> parsed = parseDigits(text.left(end));
    // A run of 40 nines fits a double but not a float, so the check for infinity has to come after
    // the narrowing.
    if (!parsed || !std::isfinite(*parsed))
        return std::nullopt;
    const float number = *parsed;
    const QStringView unit = text.mid(end).trimmed();
    // A bare number keeps a unit of its own, since its meaning depends on the caller: with
    // percentOf = 10, "2" resolves to 20.
    if (unit.isEmpty()) {
        length.value = number;
        length.unit = Length::Unit::Number;
        return length;
    }
    for (const auto& entry : unitNames) {
        // The match is exact and case-sensitive. Exponents are not read: "1e3" leaves "e3" as its
        // unit and is refused.
        if (unit == QLatin1String(entry.name)) {
            length.value = number * entry.factor;
            length.unit = entry.unit;
            return length;
        }
    }
    return std::nullopt;
}

float resolveLength(const Length& length, const LengthBasis& basis) {
    float value = 0;
    switch (length.unit) {
    case Length::Unit::Em:
        value = length.value * basis.em;
        break;
    case Length::Unit::Ex:
        value = length.value * basis.ex;
        break;
    case Length::Unit::Px:
        value = length.value;
        break;
    case Length::Unit::Mu:
        // 18 mu make one em, so 9mu at an em of 20 pixels is 10 pixels.
        value = length.value * basis.em / 18;
        break;
    case Length::Unit::Percent:
        value = length.value / 100 * basis.percentOf;
        break;
    case Length::Unit::Number:
        value = length.value * basis.percentOf;
        break;
    case Length::Unit::Width:
        value = length.value * basis.width;
        break;
    case Length::Unit::Height:
        value = length.value * basis.height;
        break;
    case Length::Unit::Depth:
        value = length.value * basis.depth;
        break;
    }
    return length.sign == Length::Sign::Minus ? -value : value;
}

float resolveDimension(const Length& length, const LengthBasis& basis, float current) {
    const float value = resolveLength(length, basis);
    // With `current` at 30, "+5px" gives 35, "-5px" gives 25 and "5px" gives 5. resolveLength has
    // already negated the minus case, so adding is right for both signs.
    return length.sign == Length::Sign::None ? value : current + value;
}

std::optional<float> parseLineThickness(QStringView text, const LengthBasis& basis, float defaultThickness) {
    text = text.trimmed();
    if (text == u"thin")
        return defaultThickness / 2;
    if (text == u"medium")
        return defaultThickness;
    if (text == u"thick")
        return defaultThickness * 2;
    const auto length = parseLength(text);
    // A thickness has no current value to shrink, so a minus sign is refused. A plus sign is
    // accepted and has no effect.
    if (!length || length->sign == Length::Sign::Minus)
        return std::nullopt;
    // Works on a copy so that percentages and bare numbers refer to the default thickness: "200%"
    // and "2" both double it, whatever percentOf the caller's basis holds.
    LengthBasis withDefault = basis;
    withDefault.percentOf = defaultThickness;
    return resolveLength(*length, withDefault);
}

std::optional<QColor> parseColor(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    QColor color = QColor::fromString(text);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// Unlike in Length, the value itself carries the sign: "-1" gives relative with value -1, "+1"
// relative with value 1, and "2" the absolute level 2. Empty text fails in toInt, and levels
// beyond 100 either way are refused.
std::optional<ScriptLevelChange> parseScriptLevel(QStringView text) {
    text = text.trimmed();
    ScriptLevelChange change;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        change.relative = true;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < -100 || value > 100)
        return std::nullopt;
    change.value = value;
    return change;
}

// The returned views point into the caller's characters, which must outlive them.
std::vector<QStringView> splitWords(QStringView text) {
    std::vector<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // The loop runs one step past the end and treats that as a space, which flushes a last
        // word with nothing after it. The bound is tested first, so text[i] is not read there.
        const bool space = i == text.size() || text[i].isSpace();
        if (space && start >= 0) {
            words.push_back(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

namespace {

// The value of one declaration in an inline style ("border: 1px solid red; …").
QStringView cssDeclaration(QStringView style, QStringView property) {
    for (QStringView declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        // The whole name is compared, so "border-color" does not answer for "border". The first
        // matching declaration wins.
        if (declaration.left(colon).trimmed().compare(property, Qt::CaseInsensitive) == 0)
            return declaration.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

std::optional<CssBorder> parseCssBorder(QStringView style) {
    const QStringView value = cssDeclaration(style, u"border");
    if (value.isEmpty())
        return std::nullopt;
    // These values stand when the style leaves out the width or the colour; an invalid QColor
    // means that none was given. Words that are neither a length nor a colour, such as "solid",
    // are passed over.
    CssBorder border{Length{0.04f, Length::Unit::Em}, QColor()};
    for (QStringView word : splitWords(value)) {
        if (const auto length = parseLength(word))
            border.width = *length;
        else if (const auto color = parseColor(word))
            border.color = *color;
    }
    return border;
}

std::optional<std::pair<Length, Length>> parseCssTextShadow(QStringView style) {
    const QStringView value = cssDeclaration(style, u"text-shadow");
    const auto words = splitWords(value);
    // Only the first two words, the x and y offsets, are used; a blur radius or colour after them
    // is ignored.
    if (words.size() < 2)
        return std::nullopt;
    const auto x = parseLength(words[0]);
    const auto y = parseLength(words[1]);
    if (!x || !y)
        return std::nullopt;
    return std::pair{*x, *y};
}

} // namespace noravi::math
