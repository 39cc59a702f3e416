/*
 * Builds a deterministic Spanish study reply in Markdown with TeX formulas, sized to order. A
 * fixed table supplies each section's title and formulas, and one function turns an entry into
 * text. The builder runs that function twice per entry: first with no padding, to measure the
 * fixed text, then with the filler prose that makes up the difference.
 */
#include "LongReply.h"

#include <QStringList>

namespace noravi::bench {

namespace {

// The formulas are bare TeX; sectionText adds the $ and $$ delimiters and decodes every string as
// UTF-8.
struct Section {
    const char* title;
    const char* inlineA;
    const char* inlineB;
    const char* inlineC;
    const char* display;
};

const Section kSections[] = {
    {"Cinética enzimática", "v_0", "K_m", "[S] \\gg K_m", "v_0 = \\frac{V_{max}[S]}{K_m + [S]}"},
    {"Equilibrio ácido-base", "\\mathrm{pH}", "pK_a", "[\\mathrm{HCO_3^-}]",
     "\\mathrm{pH} = pK_a + \\log\\frac{[\\mathrm{HCO_3^-}]}{0.03\\,P_{CO_2}}"},
    {"Potencial de membrana", "E_K", "\\frac{RT}{F}", "g_{Na}", "E = \\frac{RT}{zF}\\ln\\frac{[X]_o}{[X]_i}"},
    {"Flujo sanguíneo", "Q", "\\Delta P", "r^4", "R = \\frac{8\\eta l}{\\pi r^4}"},
    {"Filtración glomerular", "P_{GC}", "\\pi_{GC}", "K_f",
     "TFG = K_f\\left[(P_{GC} - P_{B}) - (\\pi_{GC} - \\pi_{B})\\right]"},
    {"Genética de poblaciones", "p", "q", "p + q = 1", "p^2 + 2pq + q^2 = 1"},
    {"Farmacocinética", "t_{1/2}", "V_d", "k_e", "C(t) = C_0\\, e^{-k_e t}"},
    {"Gasto cardíaco", "GC", "VS", "FC", "GC = VS \\times FC"},
    {"Difusión de gases", "D", "A", "\\Delta P", "\\dot{V}_{gas} = \\frac{A}{T}\\, D\\,(P_1 - P_2)"},
    {"Crecimiento bacteriano", "N_0", "t", "g", "N(t) = N_0\\, 2^{t/g}"},
};

// The padding goes in unchanged after the closing $$ line, so the section grows by exactly
// padding.size(), which the length arithmetic in longStudyReply relies on.
QString sectionText(int i, const Section& s, const QString& padding) {
    QString out;
    out += QStringLiteral("## %1. %2\n").arg(i + 1).arg(QString::fromUtf8(s.title));
    out += QStringLiteral(
               "En este tema la magnitud $%1$ se relaciona con $%2$; cuando $%3$ el sistema cambia de "
               "comportamiento. **Idea clave:** revisá las unidades en `SI` antes de operar.\n\n")
               .arg(QString::fromUtf8(s.inlineA), QString::fromUtf8(s.inlineB), QString::fromUtf8(s.inlineC));
    out += QStringLiteral("- Identificá las variables y su significado fisiológico.\n"
                          "- Compará el valor normal con el patológico.\n"
                          "1. Planteá la ecuación general.\n"
                          "2. Reemplazá los datos del caso clínico.\n"
                          "$$\n");
    out += QString::fromUtf8(s.display);
    out += QStringLiteral("\n$$\n");
    out += padding;
    return out;
}

} // namespace

QString longStudyReply(qsizetype length) {
    const int count = int(std::size(kSections));
    const QString separator = QStringLiteral("\n\n");
    qsizetype fixed = separator.size() * (count - 1);
    // Measured with the real index, so the extra digit in heading 10 is counted.
    for (int i = 0; i < count; ++i)
        fixed += sectionText(i, kSections[i], QString()).size();
    const QString prose = QStringLiteral(
        "La correlación clínica ayuda a fijar el concepto: pensá en un paciente concreto, en qué "
        "signos esperarías encontrar y en cómo cambiaría el resultado si la variable se duplicara. ");
    QString out;
    // The length is met only if it is at least the fixed text; otherwise no padding is added and
    // the reply stays longer.
    qsizetype left = length - fixed;
    for (int i = 0; i < count; ++i) {
        // Dividing what is left by the sections still to come spreads the rounding remainder: 103
        // units give seven shares of 10, then three of 11. The last section divides by 1 and takes
        // all the rest.
        const qsizetype share = left / (count - i);
        QString padding;
        while (padding.size() < share)
            padding += prose;
        padding.truncate(share);
        // A line never ends in a space that the parser would drop anyway.
        if (padding.endsWith(u' '))
            padding.back() = u'.';
        left -= share;
        if (i > 0)
            out += separator;
        out += sectionText(i, kSections[i], padding);
    }
    return out;
}

} // namespace noravi::bench
