// \href, \url, \includegraphics, \htmlId, \htmlClass, \htmlStyle and \htmlData without trust: nothing from a
// formula may load a URL or a file or reach the page.
#include "math/tex/TexUntrusted.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace noravi::math::tex {
namespace {

// KaTeX's formatUnsupportedCmd: the command's name as text in its errorColor.
NodePtr unsupported(TexParser& parser, QStringView name) {
    auto text = makeNode(NodeKind::Text, parser.mode());
    for (const QChar c : name) {
        auto letter = makeNode(NodeKind::TextOrd, Mode::Text);
        letter->text = QString(c);
        text->body.push_back(std::move(letter));
    }
    auto color = makeNode(NodeKind::Color, parser.mode());
    color->text = QStringLiteral("#cc0000");
    color->body.push_back(std::move(text));
    return color;
}

// Both arguments are read even though the result shows neither: this moves the parser past them
// and lets errors inside them surface.
NodePtr html(TexParser& parser, const Token& token, QStringView) {
    const QString value = parser.parseStringGroup(false).value_or(QString());
    parser.parseArgument();
    // "a=1,b=2" passes; "a" splits into one part and "a=b=c" into three, so both throw. An empty
    // value is one part as well, and throws too.
    if (token.text == u"\\htmlData") {
        for (const QString& pair : value.split(u','))
            if (pair.split(u'=').size() != 2)
                throw parseError(QStringLiteral("Error parsing key-value for \\htmlData"));
    }
    return unsupported(parser, token.text);
}

NodePtr href(TexParser& parser, const Token& token, QStringView) {
    parser.parseUrlGroup(false);
    if (token.text == u"\\href")
        parser.parseArgument();
    return unsupported(parser, token.text);
}

// A size of \includegraphics' options: a bare number is in bp.
void checkSize(const QString& text) {
    // "12", "3.", ".5" and "- 2" are accepted here and never reach the unit check.
    static const QRegularExpression number(QStringLiteral(R"(^[-+]? *(\d+(\.\d*)?|\.\d+)$)"));
    if (number.match(text).hasMatch())
        return;
    // The pattern is not anchored, so the first number followed by two lowercase letters counts.
    // "2 cm" gives the unit cm, "2xy" goes on to the unit error, and "2CM" fails as a size.
    static const QRegularExpression size(QStringLiteral(R"(([-+]?) *(\d+(?:\.\d*)?|\.\d+) *([a-z]{2}))"));
    const QRegularExpressionMatch match = size.match(text);
    if (!match.hasMatch())
        throw parseError(QStringLiteral("Invalid size: '%1' in \\includegraphics").arg(text));
    static constexpr QStringView units[] = {u"pt", u"mm", u"cm", u"in", u"bp", u"pc", u"dd", u"cc",
                                            u"nd", u"nc", u"sp", u"px", u"ex", u"em", u"mu"};
    if (std::find(std::begin(units), std::end(units), match.captured(3)) == std::end(units))
        throw parseError(QStringLiteral("Invalid unit: '%1' in \\includegraphics.").arg(match.captured(3)));
}

NodePtr includeGraphics(TexParser& parser, const Token& token, QStringView) {
    // Options are checked before the address is read, so a bad option is the error reported first.
    // A piece without exactly one "=" is skipped, and alt is accepted with its value unchecked.
    if (const std::optional<QString> options = parser.parseStringGroup(true)) {
        for (const QString& attribute : options->split(u',')) {
            const QStringList keyValue = attribute.split(u'=');
            if (keyValue.size() != 2)
                continue;
            const QString key = keyValue[0].trimmed();
            if (key == u"width" || key == u"height" || key == u"totalheight")
                checkSize(keyValue[1].trimmed());
            else if (key != u"alt")
                throw parseError(QStringLiteral("Invalid key: '%1' in \\includegraphics.").arg(keyValue[0]));
        }
    }
    parser.parseUrlGroup(false);
    return unsupported(parser, token.text);
}

} // namespace

void addUntrustedFunctions(
    const std::function<void(std::initializer_list<std::u16string_view>, FunctionSpec)>& add) {
    // Handlers serve several names and tell them apart by the token's text. The two flags are
    // allowedInText, then allowedInArgument.
    add({u"\\htmlId", u"\\htmlClass", u"\\htmlStyle", u"\\htmlData"}, {html, true, false});
    add({u"\\href", u"\\url"}, {href, true, false});
    add({u"\\includegraphics"}, {includeGraphics, false, false});
}

} // namespace noravi::math::tex
