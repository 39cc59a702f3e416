#include "cards/CardTag.h"

#include <QRegularExpression>

namespace noravi {

QString tagFromTitle(const QString& title) {
    QString tag = title.trimmed();
    tag.remove(QLatin1Char('"'));
    tag.replace(QStringLiteral("::"), QStringLiteral(":"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    tag.replace(space, QStringLiteral("_"));
    return tag;
}

} // namespace noravi
