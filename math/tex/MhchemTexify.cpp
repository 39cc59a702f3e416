// mhchem 3.3.0's texify (KaTeX's contrib/mhchem.js): the TeX of each kind of parser output.
#include "math/tex/MhchemTexify.h"

#include <QRegularExpression>

namespace noravi::math::tex::mhchem {
namespace {

// Turns the parser's item list into one TeX string. texify walks the items and appends plain text
// as it is; for the rest it calls itemTex, which picks the TeX by the item's type and calls texify
// again, with inner set, for nested lists. Arrows, bonds, operators and fixed items are looked up
// by exact name. A name without an entry ends here, in a thrown Failure, so the lookups need no
// error value and no partial TeX is returned.
[[noreturn]] void missingRule() {
    throw Failure{QStringLiteral("MhchemBugT,mhchem bug T. Please report.")};
}

// The name comes back without a backslash, because itemTex puts \x before it: -> gives rightarrow
// and then \xrightarrow.
QString arrowName(const QString& arrow) {
    if (arrow == u"->" || arrow == u"\u2192" || arrow == u"\u27F6")
        return QStringLiteral("rightarrow");
    if (arrow == u"<-")
        return QStringLiteral("leftarrow");
    if (arrow == u"<->")
        return QStringLiteral("leftrightarrow");
    if (arrow == u"<-->")
        return QStringLiteral("rightleftarrows");
    if (arrow == u"<=>" || arrow == u"\u21CC")
        return QStringLiteral("rightleftharpoons");
    if (arrow == u"<=>>")
        return QStringLiteral("rightequilibrium");
    if (arrow == u"<<=>")
        return QStringLiteral("leftequilibrium");
    missingRule();
}

// The outer braces make each bond an ordinary atom in TeX, so = between two elements does not get
// the wide spacing of a relation.
QString bondTex(const QString& kind) {
    static const std::pair<const char16_t*, const char16_t*> bonds[] = {
        {u"-", u"{-}"},
        {u"1", u"{-}"},
        {u"=", u"{=}"},
        {u"2", u"{=}"},
        {u"#", u"{\\equiv}"},
        {u"3", u"{\\equiv}"},
        {u"~", u"{\\tripledash}"},
        {u"~-", u"{\\mathrlap{\\raisebox{-.1em}{$-$}}\\raisebox{.1em}{$\\tripledash$}}"},
        {u"~=", u"{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$\\tripledash$}}-}"},
        {u"~--", u"{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$\\tripledash$}}-}"},
        {u"-~-", u"{\\mathrlap{\\raisebox{-.2em}{$-$}}\\mathrlap{\\raisebox{.2em}{$-$}}\\tripledash}"},
        {u"...", u"{{\\cdot}{\\cdot}{\\cdot}}"},
        {u"....", u"{{\\cdot}{\\cdot}{\\cdot}{\\cdot}}"},
        {u"->", u"{\\rightarrow}"},
        {u"<-", u"{\\leftarrow}"},
        {u"<", u"{<}"},
        {u">", u"{>}"},
    };
    // The whole string has to match, so the order of the entries does not matter, though ~ is also
    // the start of ~- and ~--.
    for (const auto& [name, tex] : bonds)
        if (kind == QStringView(name))
            return QString::fromUtf16(tex);
    missingRule();
}

// The empty groups give the sign something on both sides, so TeX spaces it as an operator even at
// the start or end of a formula.
QString operatorTex(const QString& kind) {
    static const std::pair<const char16_t*, const char16_t*> operators[] = {
        {u"+", u" {}+{} "},
        {u"-", u" {}-{} "},
        {u"=", u" {}={} "},
        {u"<", u" {}<{} "},
        {u">", u" {}>{} "},
        {u"<<", u" {}\\ll{} "},
        {u">>", u" {}\\gg{} "},
        {u"\\pm", u" {}\\pm{} "},
        {u"\\approx", u" {}\\approx{} "},
        {u"$\\approx$", u" {}\\approx{} "},
        {u"v", u" \\downarrow{} "},
        {u"(v)", u" \\downarrow{} "},
        {u"^", u" \\uparrow{} "},
        {u"(^)", u" \\uparrow{} "},
    };
    for (const auto& [name, tex] : operators)
        if (kind == QStringView(name))
            return QString::fromUtf16(tex);
    missingRule();
}

// The items whose TeX is fixed.
QString fixedTex(const QString& type) {
    // itemTex comes here last, so a new item type needs either a branch there or an entry here;
    // otherwise it throws.
    static const std::pair<const char16_t*, const char16_t*> fixed[] = {
        {u"space", u" "},
        {u"entitySkip", u"~"},
        {u"pu-space-1", u"~"},
        {u"pu-space-2", u"\\mkern3mu "},
        {u"1000 separator", u"\\mkern2mu "},
        {u"commaDecimal", u"{,}"},
        {u"hyphen", u"\\text{-}"},
        {u"addition compound", u"\\,{\\cdot}\\,"},
        {u"electron dot", u"\\mkern1mu \\bullet\\mkern1mu "},
        {u"KV x", u"{\\times}"},
        {u"prime", u"\\prime "},
        {u"cdot", u"\\cdot "},
        {u"tight cdot", u"\\mkern1mu{\\cdot}\\mkern1mu "},
        {u"times", u"\\times "},
        {u"circa", u"{\\sim}"},
        {u"^", u"uparrow"},
        {u"v", u"downarrow"},
        {u"ellipsis", u"\\ldots "},
        {u"/", u"/"},
        {u" / ", u"\\,/\\,"},
    };
    for (const auto& [name, tex] : fixed)
        if (type == QStringView(name))
            return QString::fromUtf16(tex);
    missingRule();
}

bool startsWithSign(const QString& text) {
    return text.startsWith(u'+') || text.startsWith(u'-');
}

// Writes one chemical unit from left to right: a as the amount, b and p raised and lowered before
// o, then q lowered and d raised after it. Empty parts leave no TeX behind. With o = H and q = 2
// the result is H{\vphantom{X}}_{\smash[t]{2}}.
QString chemfive(const Item& item) {
    QString a = texify(item.a, true), b = texify(item.b, true), p = texify(item.p, true),
            o = texify(item.o, true), q = texify(item.q, true), d = texify(item.d, true);
    QString tex;
    if (!a.isEmpty()) {
        // In its own braces a leading + or - cannot act as a binary operator on the TeX that
        // stands before it.
        if (startsWithSign(a))
            a = u'{' + a + u'}';
        tex += a + QStringLiteral("\\,");
    }
    // One of the two is enough, and the other then leaves empty scripts. Each text is used twice:
    // \hphantom reserves the width, then \mathllap draws leftwards over it, so both scripts end
    // flush against o.
    if (!b.isEmpty() || !p.isEmpty()) {
        tex += QStringLiteral(
                   "{\\vphantom{X}}^{\\hphantom{%1}}_{\\hphantom{%2}}{\\vphantom{X}}"
                   "^{\\smash[t]{\\vphantom{2}}\\mathllap{%1}}_{\\vphantom{2}\\mathllap{\\smash[t]{%2}}}")
                   .arg(b, p);
    }
    if (!o.isEmpty()) {
        if (startsWithSign(o))
            o = u'{' + o + u'}';
        tex += o;
    }
    // Both scripts are built up front, but appended below only if their text is not empty.
    const QString superscript = QStringLiteral("^{%1}").arg(d);
    const QString subscript = QStringLiteral("_{\\smash[t]{%1}}").arg(q);
    const QString phantom = QStringLiteral("{\\vphantom{X}}");
    // The cases differ in how q and d stand together. Here one phantom carries both, so they are
    // stacked; the other two give each its own phantom, so they follow one another: d first for
    // oxidation, q first otherwise. With q = 4 and d = 2- the last case writes the 4, then the 2-
    // to its right.
    if (item.dType == u"kv") {
        if (!d.isEmpty() || !q.isEmpty())
            tex += phantom;
        if (!d.isEmpty())
            tex += superscript;
        if (!q.isEmpty())
            tex += subscript;
    } else if (item.dType == u"oxidation") {
        if (!d.isEmpty())
            tex += phantom + superscript;
        if (!q.isEmpty())
            tex += phantom + subscript;
    } else {
        if (!q.isEmpty())
            tex += phantom + subscript;
        if (!d.isEmpty())
            tex += phantom + superscript;
    }
    return tex;
}

// The fraction is written out four times, once for each math style; \textstyle in the first keeps
// it at text size in a display formula.
QString mathchoice(const QString& tex) {
    return QStringLiteral("\\mathchoice{\\textstyle%1}{%1}{%1}{%1}").arg(tex);
}

QString itemTex(const Item& item) {
    const QString& type = item.type;
    if (type == u"chemfive")
        return chemfive(item);
    if (type == u"rm" || type == u"roman numeral")
        return QStringLiteral("\\mathrm{%1}").arg(item.text);
    // Text with ^ or _ cannot go into \text, where scripts are not allowed, so it goes into
    // \mathrm. Math mode drops spaces and turns a hyphen into a minus, hence the replacements: a
    // b-c_d becomes a~b\text{-}c_d.
    if (type == u"text") {
        static const QRegularExpression scripts(QStringLiteral("[\\^_]"));
        if (!item.text.contains(scripts))
            return QStringLiteral("\\text{%1}").arg(item.text);
        // Only the first space and the first hyphen, as String.replace with a string does.
        QString text = item.text;
        if (const qsizetype space = text.indexOf(u' '); space >= 0)
            text.replace(space, 1, u'~');
        if (const qsizetype hyphen = text.indexOf(u'-'); hyphen >= 0)
            text.replace(hyphen, 1, QStringLiteral("\\text{-}"));
        return QStringLiteral("\\mathrm{%1}").arg(text);
    }
    if (type == u"state of aggregation")
        return QStringLiteral("\\mskip2mu ") + texify(item.p1, true);
    if (type == u"state of aggregation subscript")
        return QStringLiteral("\\mskip1mu ") + texify(item.p1, true);
    if (type == u"bond")
        return bondTex(item.text);
    if (type == u"frac")
        return mathchoice(QStringLiteral("\\frac{%1}{%2}").arg(item.text, item.text2));
    if (type == u"pu-frac")
        return mathchoice(QStringLiteral("\\frac{%1}{%2}").arg(texify(item.p1, true), texify(item.p2, true)));
    // The space ends a command name at the end of the text: \alpha followed by x stays \alpha x.
    if (type == u"tex-math" || type == u"1st-level escape")
        return item.text + u' ';
    if (type == u"frac-ce" || type == u"overset" || type == u"underset")
        return QStringLiteral("\\%1{%2}{%3}")
            .arg(type == u"frac-ce" ? QStringLiteral("frac") : type, texify(item.p1, true),
                 texify(item.p2, true));
    if (type == u"underbrace")
        return QStringLiteral("\\underbrace{%1}_{%2}").arg(texify(item.p1, true), texify(item.p2, true));
    if (type == u"color")
        return QStringLiteral("{\\color{%1}{%2}}").arg(item.text, texify(item.p1, true));
    if (type == u"color0")
        return QStringLiteral("\\color{%1}").arg(item.text);
    // The text above is always written, even when empty, since the command requires that argument;
    // the one below is optional. With a above and b below, -> gives \xrightarrow[{b}]{a}.
    if (type == u"arrow") {
        const QString above = texify(item.p1, true), below = texify(item.p2, true);
        QString arrow = QStringLiteral("\\x") + arrowName(item.text);
        // The inner braces keep a ] in the lower text from closing the optional argument early.
        if (!below.isEmpty())
            arrow += QStringLiteral("[{%1}]").arg(below);
        arrow += u'{' + above + u'}';
        return arrow;
    }
    if (type == u"operator")
        return operatorTex(item.text);
    // Braces take away TeX's own space after the comma, so the \mkern alone sets the gap: 6, 3 or
    // 1mu for L, M and S.
    if (type == u"comma enumeration L")
        return u'{' + item.text + QStringLiteral("}\\mkern6mu ");
    if (type == u"comma enumeration M")
        return u'{' + item.text + QStringLiteral("}\\mkern3mu ");
    if (type == u"comma enumeration S")
        return u'{' + item.text + QStringLiteral("}\\mkern1mu ");
    return fixedTex(type);
}

} // namespace

// The escape flag covers this list only: an escape inside a nested list belongs to that call and
// does not stop the braces here.
QString texify(const Items& items, bool inner) {
    QString tex;
    bool escape = false;
    for (const Item& item : items) {
        if (item.type.isEmpty()) {
            tex += item.text;
        } else {
            tex += itemTex(item);
            if (item.type == u"1st-level escape")
                escape = true;
        }
    }
    // Empty output stays empty instead of becoming {}, which lets callers test it with isEmpty.
    if (!inner && !escape && !tex.isEmpty())
        tex = u'{' + tex + u'}';
    return tex;
}

} // namespace noravi::math::tex::mhchem
