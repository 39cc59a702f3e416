/*
 * Folds text one code point at a time and keeps a way back from folded positions to source
 * positions. foldForSearch joins surrogate pairs, hands each code point to appendFolded, and uses
 * the number of units appended to notice where the two texts stop lining up. Only from that point
 * is an index list needed, and toSource reads it or treats positions as equal.
 */
#include "store/search/TextFolding.h"

namespace noravi {

namespace {

void appendCodePoint(QString& out, char32_t cp) {
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

// Appends the folded form of one code point; returns how many units it appended.
qsizetype appendFolded(QString& out, char32_t cp) {
    if (cp < 0x80) {
        out.append(QChar(char16_t(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp)));
        return 1;
    }
    if (QChar::decompositionTag(cp) == QChar::Canonical) {
        const QString parts = QChar::decomposition(cp);
        qsizetype added = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            char32_t part = parts[i].unicode();
            if (parts[i].isHighSurrogate() && i + 1 < parts.size() && parts[i + 1].isLowSurrogate()) {
                part = QChar::surrogateToUcs4(parts[i], parts[i + 1]);
                ++i;
            }
            // Each part is folded in its turn: "É" splits into "E" and an accent, the first adds
            // "e", the second adds nothing, so the total is 1.
            added += appendFolded(out, part);
        }
        return added;
    }
    if (QChar::category(cp) == QChar::Mark_NonSpacing || QChar::category(cp) == QChar::Mark_Enclosing)
        return 0;
    const qsizetype before = out.size();
    // Case folding here is one code point for one, but that may be two units, hence the count by
    // size.
    appendCodePoint(out, QChar::toCaseFolded(cp));
    return out.size() - before;
}

} // namespace

int FoldedText::toSource(qsizetype i, qsizetype sourceSize) const {
    if (sourceIndex.isEmpty())
        return int(qMin(i, sourceSize));
    return i < sourceIndex.size() ? sourceIndex[i] : int(sourceSize);
}

FoldedText foldForSearch(QStringView source) {
    FoldedText folded;
    folded.text.reserve(source.size());
    bool identity = true;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const qsizetype start = i;
        char32_t cp = source[i].unicode();
        if (source[i].isHighSurrogate() && i + 1 < source.size() && source[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(source[i], source[i + 1]);
            ++i;
        }
        const qsizetype units = i - start + 1;
        const qsizetype before = folded.text.size();
        const qsizetype added = appendFolded(folded.text, cp);
        // At the first mismatch the units so far are filled in as 0, 1, 2… For "e", a combining
        // acute, "a", the mark adds 0 units for 1: the list becomes [0], then "a" adds 2, so
        // folded position 1 leads back to source index 2.
        if (identity && (added != units || before != start)) {
            identity = false;
            folded.sourceIndex.reserve(source.size());
            for (qsizetype k = 0; k < before; ++k)
                folded.sourceIndex.append(int(k));
        }
        if (!identity) {
            for (qsizetype k = 0; k < added; ++k)
                folded.sourceIndex.append(int(start));
        }
    }
    return folded;
}

QString foldedString(QStringView source) {
    return foldForSearch(source).text;
}

} // namespace noravi
