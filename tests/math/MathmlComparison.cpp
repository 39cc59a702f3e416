/*
 * Rewrites MathML in one pass over the XML stream, so that two markups differing only in
 * incidental ways give equal strings. A stack of open element names tells whether whitespace is
 * content or mere indentation. Comments and processing instructions fall to the default case and
 * are dropped.
 */
#include "MathmlComparison.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace noravi::math::testing {
namespace {

bool isToken(QStringView name) {
    return name == u"mi" || name == u"mn" || name == u"mo" || name == u"mtext" || name == u"ms" ||
           name == u"annotation";
}

} // namespace

QString comparableMathml(const QString& mathml) {
    QXmlStreamReader reader(mathml);
    QString out;
    std::vector<QString> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name().toString();
            std::vector<std::pair<QString, QString>> attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
            // Sorts by name, so b="2" a="1" and a="1" b="2" come out the same.
            std::sort(attributes.begin(), attributes.end());
            out += QLatin1Char('<') + name;
            for (const auto& [key, value] : attributes)
                out +=
                    QLatin1Char(' ') + key + QLatin1String("=\"") + value.toHtmlEscaped() + QLatin1Char('"');
            out += QLatin1Char('>');
            open.push_back(name);
            break;
        }
        case QXmlStreamReader::EndElement:
            out += QLatin1String("</") + reader.name().toString() + QLatin1Char('>');
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Only text that is all whitespace can be dropped: the blank in <mtext> </mtext>
            // stays, while a line break between two <mi> elements goes.
            if (reader.isWhitespace() && (open.empty() || !isToken(open.back())))
                break;
            // The reader has already decoded entities, so text is escaped again to keep a literal
            // < apart from markup.
            out += reader.text().toString().toHtmlEscaped();
            break;
        default:
            break;
        }
    }
    return reader.hasError() ? mathml : out;
}

} // namespace noravi::math::testing
