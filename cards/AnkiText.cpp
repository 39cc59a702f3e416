#include "cards/AnkiText.h"

#include "cards/AnkiHtml.h"
#include "cards/AnkiPackage.h"
#include "cards/CardTag.h"

#include <QStringList>

namespace noravi {

QByteArray ankiText(const std::vector<Card>& cards) {
    QString out;
    out += QStringLiteral("#separator:tab\n#html:true\n");
    out += QStringLiteral("#deck:") + ankiDeckName + QLatin1Char('\n');
    // No note type is named: the stock one is called differently in each language of Anki, and its import
    // dialog offers the student's default.
    out += QStringLiteral("#tags column:3\n");
    for (const Card& card : inCreationOrder(cards)) {
        QStringList tags;
        for (const QString& tag : card.tags)
            tags.append(tagFromTitle(tag));
        out += ankiFieldHtml(card.front) + QLatin1Char('\t') + ankiFieldHtml(card.back) + QLatin1Char('\t') +
               tags.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

ExportResult writeAnkiText(const std::vector<Card>& cards, const QString& path) {
    return saveExportFile(path, ankiText(cards), cardsKeptNote);
}

} // namespace noravi
