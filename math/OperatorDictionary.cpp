/*
 * Classifies a math operator by its text and its prefix, infix or postfix form, giving its spacing
 * class and how it may stretch or grow. The character lists are turned into one hash table on the
 * first lookup, and that table is only read afterwards. Each list overlays the fields it cares
 * about on whatever earlier lists left, so a character may stand in several lists. Text that is
 * not a single known character, apart from a trailing U+0338, gets the default properties, an
 * ordinary atom that does not stretch.
 */
#include "math/OperatorDictionary.h"

#include <QHash>
#include <string_view>

namespace noravi::math {
namespace {

// UTF-32, so each element is one whole character and serves directly as a table key. Repeats such
// as ⪯ are harmless, as the same values are written again.
constexpr std::u32string_view relations =
    U"=<>:≡≺≻∼⊥⪯⪰≃∣≪≫≍∥⋈⌣⊑⊒≐⌢∋∝⊢⊣≮⪇≨⋦⪉⊀⋠⋨⪹≁∤⊬⊭⋪⋬⊊⫋≯⪈≩⋧⪊⊁⋡⋩⪺≆∦⊯⋫⋭⊋⫌⊮⪵⪶≦⩽⪕≲⪅≊⋘≶⋚⪋≑≓≒∽⋍⫅⋐⊏≼⋞≾⪷"
    // U+0338 alone: \not, a relation of its own before what it negates.
    U"\u0338⊲⊴⊨⊪≏≎≧⩾⪖≳⪆⋙≷⋛⪌≖≗≜≈⫆⋑⊐≽⋟≿⪸⊳⊵⊩≬⋔◀∴∍▶∵≂≅≥∈∉⊂⊃⊆⊇⊈⊉≤≠≱≰≢≉≇≄≔≕≝≞≟∷∺∻≋⊸⊶⊷⋲⋳⋹⋺⪯⪰⫃⫄≭";

// Arrows are relations; the horizontal ones stretch under and over a base, the vertical ones in a row.
constexpr std::u32string_view horizontalArrows =
    U"←→↔↚↛↜↝↞↟↠↡↢↣↤↥↦↧↩↪↫↬↭↮↼↽↾↿⇀⇁⇄⇆⇇⇉⇋⇌⇍⇎⇏⇐⇒⇔⇚⇛⇜⇝⇠⇢⟵⟶⟷⟸⟹⟺⟻⟼⟽⟾⤆⤇⤎⤏⤳⥊⥋⥎⥐⥒⥓⥖⥗⥚⥛⥞⥟⥢⥤⥦⥧⥨⥩⥪⥫⥬⥭↰↱↶↷↺↻";
constexpr std::u32string_view verticalArrows = U"↑↓↕⇑⇓⇕⇈⇊⇅⇵↿↾⇃⇂⥮⥯";

constexpr std::u32string_view binaries =
    U"+−±∓×÷⋅·∗∘∙∩∪⊎⊓⊔∧∨⊕⊖⊗⊘⊙⊚⊛⊝⊞⊟⊠⊡∖⋆⋄◃▹▵▿◁▷△▽†‡≀⨿⋉⋊⋋⋌⋎⋏⋒⋓⊺⊻⊼⋇∔⩞◯⋖⋗*⊽⨯∸⊍⊌⋄";

constexpr std::u32string_view punctuation = U",;";

constexpr std::u32string_view openings = U"([{⟨⌊⌈⟦⦃⟮⎰┌└⟪⦅⦇〈⟅";
constexpr std::u32string_view closings = U")]}⟩⌋⌉⟧⦄⟯⎱┐┘⟫⦆⦈〉⟆";
// Kept apart from the closings because these share the Close class but must neither stretch nor
// act as fences.
constexpr std::u32string_view closingPunctuation = U"!?";

// Bars: fences when they open or close a \left…\right group, otherwise relations (\mid) or ordinary.
constexpr std::u32string_view barsRelation = U"∣∥";
constexpr std::u32string_view barsOrdinary = U"|‖⦀";

constexpr std::u32string_view movableLargeOps = U"∑∏∐⋀⋁⋂⋃⨀⨁⨂⨄⨆⨅⨃⨉⫼⨊";
constexpr std::u32string_view integrals = U"∫∬∭∮∯∰∱∲∳⨌⨍⨎⨏⨐⨑⨒⨓⨔⨕⨖⨗⨘⨙⨚⨛⨜";

constexpr std::u32string_view inners = U"…⋯⋱⋰";

// Horizontal stretchy characters used as accents, bars, braces and brackets over or under a base.
constexpr std::u32string_view horizontalStretchy =
    U"‾_^ˆ~˜ˇ˘¯ˉ⏞⏟⎴⎵⏜⏝⏠⏡−≡\u0302\u0303\u030C\u0306\u0305\u0332\u20D7\u20D6\u20E1\u20D0\u20D1";

// Not stretchy unless the markup asks (\xlongequal, {CD}'s @=), and then sideways.
constexpr std::u32string_view horizontalWhenStretched = U"=";

constexpr std::u32string_view verticalStretchyOthers = U"/\\⎪⎮⎸⎹";

// Only the bars store different values per form; every other list writes the same ones to all
// three, so "(" is Open even when looked up as infix.
struct Entry {
    OperatorProperties infix;
    OperatorProperties prefix;
    OperatorProperties postfix;
};

QHash<char32_t, Entry> buildTable() {
    QHash<char32_t, Entry> table;
    // The callback edits the entry in place and creates it if absent: fields it does not assign
    // keep their default or an earlier list's value.
    auto setAll = [&](std::u32string_view chars, auto&& apply) {
        for (char32_t c : chars) {
            Entry& entry = table[c];
            apply(entry.infix);
            apply(entry.prefix);
            apply(entry.postfix);
        }
    };
    setAll(relations, [](OperatorProperties& p) { p.atomClass = AtomClass::Rel; });
    setAll(horizontalArrows, [](OperatorProperties& p) {
        p.atomClass = AtomClass::Rel;
        p.stretchy = true;
        p.vertical = false;
    });
    setAll(verticalArrows, [](OperatorProperties& p) {
        p.atomClass = AtomClass::Rel;
        p.stretchy = true;
        p.symmetric = true;
        p.stretchyOnlyAsFence = true;
    });
    setAll(binaries, [](OperatorProperties& p) { p.atomClass = AtomClass::Bin; });
    setAll(punctuation, [](OperatorProperties& p) { p.atomClass = AtomClass::Punct; });
    auto fence = [](AtomClass atomClass) {
        return [atomClass](OperatorProperties& p) {
            p.atomClass = atomClass;
            p.stretchy = true;
            p.symmetric = true;
            p.fence = true;
        };
    };
    setAll(openings, fence(AtomClass::Open));
    setAll(closings, fence(AtomClass::Close));
    setAll(closingPunctuation, [](OperatorProperties& p) { p.atomClass = AtomClass::Close; });
    // Has to follow the relations: ∣ and ∥ are in that list too, and running it later would turn
    // their Open and Close forms back into Rel.
    for (const auto& [chars, infixClass] :
         {std::pair{barsRelation, AtomClass::Rel}, std::pair{barsOrdinary, AtomClass::Ord}}) {
        for (char32_t c : chars) {
            Entry& entry = table[c];
            fence(infixClass)(entry.infix);
            // Between two operands a bar is no fence by itself, so "|" is Ord as infix but Open as
            // prefix and Close as postfix.
            entry.infix.fence = false;
            for (OperatorProperties* p : {&entry.infix, &entry.prefix, &entry.postfix})
                p->stretchyOnlyAsFence = true;
            fence(AtomClass::Open)(entry.prefix);
            fence(AtomClass::Close)(entry.postfix);
        }
    }
    setAll(movableLargeOps, [](OperatorProperties& p) {
        p.atomClass = AtomClass::Op;
        p.largeOp = true;
        p.movableLimits = true;
        p.symmetric = true;
    });
    // Differs from the group above only in leaving movableLimits false.
    setAll(integrals, [](OperatorProperties& p) {
        p.atomClass = AtomClass::Op;
        p.largeOp = true;
        p.symmetric = true;
    });
    setAll(inners, [](OperatorProperties& p) { p.atomClass = AtomClass::Inner; });
    // The class is left alone, so − stays Bin and ≡ stays Rel while both gain sideways stretching.
    for (char32_t c : horizontalStretchy) {
        Entry& entry = table[c];
        for (OperatorProperties* p : {&entry.infix, &entry.prefix, &entry.postfix}) {
            p->stretchy = true;
            p->vertical = false;
        }
    }
    // Sets the direction without stretchy; the default direction is vertical.
    setAll(horizontalWhenStretched, [](OperatorProperties& p) { p.vertical = false; });
    setAll(verticalStretchyOthers, [](OperatorProperties& p) {
        p.stretchy = true;
        p.symmetric = true;
        p.stretchyOnlyAsFence = true;
    });
    for (char32_t c : {U'\u2061', U'\u2062', U'\u2063', U'\u2064'}) {
        setAll(std::u32string_view(&c, 1), [](OperatorProperties& p) {
            p.atomClass = AtomClass::None;
            p.invisible = true;
        });
    }
    // Prefix plus and minus are signs, not binary operators; TeX's rules make them ordinary anyway.
    return table;
}

// Initialisation of a local static is thread-safe, and the const reference keeps callers from
// changing the shared table.
const QHash<char32_t, Entry>& table() {
    static const QHash<char32_t, Entry> instance = buildTable();
    return instance;
}

} // namespace

OperatorProperties lookupOperator(QStringView content, OperatorForm form) {
    if (content.isEmpty())
        return {};
    // Length counts UTF-16 units: 1 for "=", 2 for a character stored as a surrogate pair.
    char32_t c = content.front().unicode();
    qsizetype length = 1;
    if (content.front().isHighSurrogate() && content.size() > 1) {
        c = QChar::surrogateToUcs4(content[0], content[1]);
        length = 2;
    }
    // \not on a relation without a precomposed negation (KaTeX writes the base and U+0338) is still that
    // relation.
    const bool negated = content.size() == length + 1 && content[length] == QChar(0x0338);
    // "=" followed by U+0338 has size 2 and length 1, so it is looked up as "="; "sin" has size 3
    // and gets the defaults. U+0338 alone is not negated and is found as its own entry.
    if (content.size() != length && !negated)
        return {};
    const auto found = table().constFind(c);
    if (found == table().constEnd())
        return {};
    switch (form) {
    case OperatorForm::Prefix:
        return found->prefix;
    case OperatorForm::Postfix:
        return found->postfix;
    case OperatorForm::Infix:
        break;
    }
    return found->infix;
}

} // namespace noravi::math
