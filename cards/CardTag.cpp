#include "cards/CardTag.h"

#include <QRegularExpression>

namespace noravi {

QString tagFromTitle(const QString& title) {
    QString tag = title;
    tag.remove(QLatin1Char('"'));
    // The editor splits its tags at commas too.
    tag.replace(QLatin1Char(','), QLatin1Char(' '));
    tag.replace(QStringLiteral("::"), QStringLiteral(":"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    tag = tag.trimmed();
    tag.replace(space, QStringLiteral("_"));
    return tag;
}

} // namespace noravi
