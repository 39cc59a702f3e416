#include "math/TexPrepass.h"

#include "math/tex/TexSymbols.h"

#include <QRegularExpression>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace noravi::math {

namespace {

// TeX's units in em at the formula's size (10 pt to the em, as KaTeX counts them).
std::optional<double> emPerUnit(QStringView unit) {
    static constexpr std::array<std::pair<const char16_t*, double>, 9> units{{{u"em", 1},
                                                                              {u"ex", 0.431},
                                                                              {u"pt", 0.1},
                                                                              {u"bp", 0.100375},
                                                                              {u"pc", 1.2},
                                                                              {u"mm", 0.28453},
                                                                              {u"cm", 2.8453},
                                                                              {u"in", 7.227},
                                                                              {u"mu", 1.0 / 18}}};
    for (const auto& [name, em] : units)
        if (unit == QStringView(name))
            return em;
    return std::nullopt;
}

// The extra space of "\\[len]" as a length in em, from the text between the brackets.
std::optional<double> rowGapEm(QStringView text) {
    text = text.trimmed();
    if (text.size() < 3)
        return std::nullopt;
    const auto em = emPerUnit(text.right(2));
    bool ok = false;
    const double value = text.chopped(2).trimmed().toDouble(&ok);
    if (!em || !ok)
        return std::nullopt;
    return value * *em;
}

// "\\[len]" ends a row at least len deeper than TeX's strut (0.3 baselineskips, times the environment's
// \arraystretch); KaTeX's MathML drops the length, so the row's last cell gets a strut of that depth.
QString rowGapsAsStruts(const QString& tex) {
    if (!tex.contains(u"\\begin{") || !tex.contains(u"\\\\"))
        return tex;
    QString out;
    std::vector<double> stretches; // of the environments the scan is in
    qsizetype i = 0;
    while (i < tex.size()) {
        if (tex[i] != u'\\' || i + 1 >= tex.size()) {
            out += tex[i++];
            continue;
        }
        const QStringView rest = QStringView(tex).mid(i);
        if (rest.startsWith(u"\\begin{") || rest.startsWith(u"\\end{")) {
            const bool begin = rest.startsWith(u"\\begin{");
            const qsizetype close = tex.indexOf(u'}', i);
            if (close < 0)
                return tex;
            const QStringView name = QStringView(tex).mid(i, close + 1 - i);
            if (begin)
                stretches.push_back(name.contains(u"cases") ? 1.2 : 1.0);
            else if (!stretches.empty())
                stretches.pop_back();
            out += name;
            i = close + 1;
            continue;
        }
        if (tex[i + 1] != u'\\' || stretches.empty()) {
            out += tex[i];
            out += tex[i + 1];
            i += 2;
            continue;
        }
        qsizetype j = i + 2;
        while (j < tex.size() && tex[j].isSpace())
            ++j;
        const qsizetype close = j < tex.size() && tex[j] == u'[' ? tex.indexOf(u']', j) : -1;
        const auto gap = close > 0 ? rowGapEm(QStringView(tex).mid(j + 1, close - j - 1)) : std::nullopt;
        if (!gap || *gap <= 0) {
            out += QLatin1String("\\\\");
            i += 2;
            continue;
        }
        const QString depth = QString::number(*gap + 0.36 * stretches.back(), 'f', 4) + QLatin1String("em");
        out += QLatin1String("\\rule[-") + depth + QLatin1String("]{0pt}{") + depth + QLatin1String("}\\\\");
        i = close + 1;
    }
    return out;
}

// The end of the group that opens at `open` (a "{"), past its "}"; -1 when it does not close.
qsizetype groupEnd(const QString& tex, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < tex.size(); ++i) {
        if (tex[i] == u'\\') {
            ++i;
        } else if (tex[i] == u'{') {
            ++depth;
        } else if (tex[i] == u'}' && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

qsizetype skipSpaces(const QString& tex, qsizetype i) {
    while (i < tex.size() && tex[i].isSpace())
        ++i;
    return i;
}

// The end of the script argument at i: a group, a control word or symbol, or one character.
qsizetype argumentEnd(const QString& tex, qsizetype i) {
    if (i >= tex.size())
        return -1;
    if (tex[i] == u'{')
        return groupEnd(tex, i);
    if (tex[i] != u'\\')
        return tex[i] == u'}' || tex[i] == u'^' || tex[i] == u'_' ? -1 : i + 1;
    qsizetype j = i + 1;
    while (j < tex.size() && tex[j].isLetter())
        ++j;
    return j == i + 1 ? std::min(i + 2, tex.size()) : j;
}

// Where the operator before a \limits at `at` starts: a control word, or \mathop{…}; -1 otherwise.
qsizetype operatorStart(const QString& tex, qsizetype at) {
    qsizetype end = at;
    while (end > 0 && tex[end - 1].isSpace())
        --end;
    if (end > 0 && tex[end - 1] == u'}') {
        static const QLatin1String mathop("\\mathop");
        for (qsizetype open = tex.lastIndexOf(mathop, end - 1); open >= 0;
             open = open > 0 ? tex.lastIndexOf(mathop, open - 1) : -1) {
            const qsizetype brace = skipSpaces(tex, open + mathop.size());
            if (brace < tex.size() && tex[brace] == u'{' && groupEnd(tex, brace) == end)
                return open;
        }
        return -1;
    }
    qsizetype start = end;
    while (start > 0 && tex[start - 1].isLetter())
        --start;
    if (start == end || start == 0 || tex[start - 1] != u'\\')
        return -1;
    return start - 1;
}

// KaTeX's MathML writes \int\limits_a^b outside display style as <msubsup>, which reads as scripts at the
// side, where its HTML sets limits above and below: as \mathop{\int\limits_a}\limits^b it writes the
// limits as limits (<mover> of <munder>), which KaTeX's HTML also draws so.
QString limitsAsNestedOperators(const QString& tex) {
    static constexpr QStringView limits = u"\\limits";
    if (!tex.contains(limits))
        return tex;
    QString out = tex;
    for (qsizetype at = out.indexOf(limits); at >= 0; at = out.indexOf(limits, at + limits.size())) {
        const qsizetype afterLimits = at + limits.size();
        if (afterLimits < out.size() && out[afterLimits].isLetter())
            continue;
        const qsizetype firstMark = skipSpaces(out, afterLimits);
        if (firstMark >= out.size() || (out[firstMark] != u'_' && out[firstMark] != u'^'))
            continue;
        const qsizetype firstEnd = argumentEnd(out, skipSpaces(out, firstMark + 1));
        if (firstEnd < 0)
            continue;
        const qsizetype secondMark = skipSpaces(out, firstEnd);
        const QChar other = out[firstMark] == u'_' ? u'^' : u'_';
        if (secondMark >= out.size() || out[secondMark] != other)
            continue;
        const qsizetype start = operatorStart(out, at);
        if (start < 0 || QStringView(out).mid(start).startsWith(u"\\operatorname"))
            continue;
        const QString inner = out.mid(start, firstEnd - start);
        const QString replacement = QLatin1String("\\mathop{") + inner + QLatin1String("}\\limits");
        out.replace(start, secondMark - start, replacement);
        at = start + replacement.size() - limits.size();
    }
    return out;
}

// KaTeX's MathML writes \boldsymbol of a relation as a braced operator without space (lspace="0em"
// rspace="0em", as for {=}, an ordinary atom), where its HTML draws a relation; for =, < and > it drops the
// bold face too. \boldsymbol and \bm of those three go to both converters as \mathrel{\textbf{…}}, which
// KaTeX draws the same way and whose MathML keeps both; \boldsymbol{…} of any other relation symbol is put
// in \mathrel, which says what TeX draws.
QString boldRelations(const QString& tex) {
    static const QRegularExpression comparison(
        QStringLiteral(R"((?<!\\)\\(?:boldsymbol|bm)(?![A-Za-z])\s*(?:\{\s*([=<>])\s*\}|([=<>])))"));
    static const QLatin1String boldsymbol("\\boldsymbol");
    static const QLatin1String bm("\\bm");
    QString out;
    qsizetype i = 0;
    while (i < tex.size()) {
        const qsizetype nextBoldsymbol = tex.indexOf(boldsymbol, i);
        const qsizetype nextBm = tex.indexOf(bm, i);
        const bool isBm = nextBm >= 0 && (nextBoldsymbol < 0 || nextBm < nextBoldsymbol);
        const qsizetype at = isBm ? nextBm : nextBoldsymbol;
        if (at < 0)
            break;
        out += tex.mid(i, at - i);
        const QRegularExpressionMatch match = comparison.match(tex, at, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch()) {
            out += QLatin1String("\\mathrel{\\textbf{") + match.captured(1) + match.captured(2) +
                   QLatin1String("}}");
            i = match.capturedEnd();
            continue;
        }
        const qsizetype nameEnd = at + (isBm ? bm.size() : boldsymbol.size());
        const qsizetype open = isBm ? -1 : skipSpaces(tex, nameEnd);
        const qsizetype end = open >= 0 && open < tex.size() && tex[open] == u'{' ? groupEnd(tex, open) : -1;
        const QString token = end > 0 ? tex.mid(open + 1, end - open - 2).trimmed() : QString();
        const bool single = !token.isEmpty() && argumentEnd(token, 0) == token.size() && token != u"\\";
        const tex::Symbol* symbol = single ? tex::findSymbol(tex::Mode::Math, token) : nullptr;
        if (symbol && symbol->group == tex::SymbolGroup::rel) {
            out += QLatin1String("\\mathrel{") + tex.mid(at, end - at) + u'}';
            i = end;
        } else {
            out += tex.mid(at, nameEnd - at);
            i = nameEnd;
        }
    }
    out += tex.mid(i);
    return out;
}

// KaTeX's \cfrac is \dfrac with TeX's \strut (8.5 pt high, 3.5 pt deep) in its numerator, which its MathML
// leaves out: both converters get the \dfrac with the strut, which KaTeX draws as it draws the \cfrac.
QString continuedFractionStruts(const QString& tex, int depth = 0) {
    static const QLatin1String cfrac("\\cfrac");
    if (!tex.contains(cfrac) || depth > 64)
        return tex;
    QString out;
    qsizetype i = 0;
    for (qsizetype at = tex.indexOf(cfrac); at >= 0; at = tex.indexOf(cfrac, i)) {
        const qsizetype after = at + cfrac.size();
        qsizetype slashes = 0;
        while (at - slashes > 0 && tex[at - slashes - 1] == u'\\')
            ++slashes;
        const qsizetype start = skipSpaces(tex, after);
        const qsizetype end =
            (after < tex.size() && tex[after].isLetter()) || slashes % 2 == 1 ? -1 : argumentEnd(tex, start);
        if (end < 0) {
            out += tex.mid(i, after - i);
            i = after;
            continue;
        }
        const bool braced = tex[start] == u'{';
        const QString numerator = braced ? tex.mid(start + 1, end - start - 2) : tex.mid(start, end - start);
        out += tex.mid(i, at - i);
        out += QLatin1String("\\dfrac{\\rule[-0.35em]{0pt}{1.2em}") +
               continuedFractionStruts(numerator, depth + 1) + u'}';
        i = end;
    }
    out += tex.mid(i);
    return out;
}

} // namespace

QString prepareTex(const QString& tex) {
    QString out = continuedFractionStruts(limitsAsNestedOperators(rowGapsAsStruts(tex)));
    // UTF-16 needles: a Latin-1 one is converted on every search.
    if (out.contains(u"\\boldsymbol") || out.contains(u"\\bm"))
        out = boldRelations(out);
    if (!out.contains(u"{array}"))
        return out;
    out.replace(QLatin1String("\\begin{array}"), QLatin1String("{\\kern0.5em\\begin{array}"));
    out.replace(QLatin1String("\\end{array}"), QLatin1String("\\end{array}\\kern0.5em}"));
    return out;
}

} // namespace noravi::math
