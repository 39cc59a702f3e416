#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace noravi {

// Text as search compares it: canonical decomposition, combining marks dropped, case folded, so that
// "celula" meets "Célula" and "ph" meets "pH".
struct FoldedText {
    QString text;
    // For each unit of `text`, the index in the source of the character it came from; empty when every
    // unit maps to the same index (the usual case: precomposed accents fold one unit for one).
    QList<int> sourceIndex;

    // The source index of folded position `i`; `i` may be text.size(), which maps to `sourceSize`.
    int toSource(qsizetype i, qsizetype sourceSize) const;
};

FoldedText foldForSearch(QStringView source);

// The folded form alone, for typed words.
QString foldedString(QStringView source);

} // namespace noravi
