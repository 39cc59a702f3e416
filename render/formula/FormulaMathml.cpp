/*
 * Turns TeX into MathML markup that carries its own source. The renderer's shared converter makes
 * the markup; its outer tag is then swapped for a fixed one and its content wrapped with the TeX
 * as an annotation. Failure at either stage comes out as an empty string.
 */
#include "render/formula/FormulaMathml.h"

#include "math/FormulaRenderer.h"
#include "math/TexToMathml.h"

namespace noravi {

namespace {

QString escapeXml(const QString& text) {
    QString out = text;
    // The ampersand goes first: done last, it would turn the "&lt;" made from "<" into "&amp;lt;".
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

} // namespace

QString annotatedMathml(const QString& mathml, const QString& tex) {
    const qsizetype open = mathml.indexOf(QStringLiteral("<math"));
    const qsizetype openEnd = open < 0 ? -1 : mathml.indexOf(QLatin1Char('>'), open);
    const qsizetype close = mathml.lastIndexOf(QStringLiteral("</math>"));
    // A missing "</math>" gives close = -1, which the last test catches because openEnd is not
    // negative here.
    if (open < 0 || openEnd < 0 || close < openEnd)
        return {};
    QString inner = mathml.mid(openEnd + 1, close - openEnd - 1);
    if (!inner.contains(QStringLiteral("application/x-tex"))) {
        // <semantics> takes one presentation child before its annotations.
        if (inner.trimmed().startsWith(QStringLiteral("<semantics")))
            inner = inner.trimmed();
        inner = QStringLiteral("<semantics><mrow>") + inner +
                QStringLiteral("</mrow><annotation encoding=\"application/x-tex\">") + escapeXml(tex) +
                QStringLiteral("</annotation></semantics>");
    }
    // The converter's own opening tag is dropped with its attributes, so namespace and display
    // mode don't depend on it.
    return QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\">") + inner +
           QStringLiteral("</math>");
}

QString formulaMathml(const QString& tex) {
    const math::TexConversion converted =
        math::FormulaRenderer::instance().converter().convert(tex, math::TexToMathml::Output::Markup);
    if (!converted.ok)
        return {};
    return annotatedMathml(converted.text, tex);
}

} // namespace noravi
