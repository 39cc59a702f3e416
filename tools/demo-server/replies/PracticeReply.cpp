/*
 * Supplies a fixed Spanish set of acid-base questions in three levels of difficulty, with the
 * equation needed for the second level and a hint in the third.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// The text gives no answers to its calculations. Question 3 is 6.1 + log10(24/1.2), about 7.40;
// question 4 is 6.1 + log10(24/1.8), about 7.22; question 5 expects 0.7 × 38 + 21, about 48 ± 2
// mmHg.
QString practiceReply() {
    // Numbering runs from 1 to 6 across the level headings, so the closing request for question 1
    // points to a single question.
    return QString::fromUtf8(R"md(# Práctica con preguntas progresivas

Dale, practicamos. Como no me dijiste el tema, arranco con **equilibrio ácido-base**, que aparece en fisiología, medicina interna y terapia intensiva. Si preferís otro tema, decime cuál y armo la serie.

## Cómo funciona

- Las preguntas van de menor a mayor dificultad.
- Respondé de a una: te corrijo y te explico antes de pasar a la siguiente.
- Si te trabás, escribí `pista` y te doy una ayuda sin resolverla.

## Nivel 1: conceptos

1. ¿Cuál es el principal amortiguador del líquido extracelular y por qué es tan eficaz si su $pK_a$ (6,1) está lejos del pH normal?
2. ¿Qué órgano regula la $pCO_2$ y cuál regula el bicarbonato? ¿Con qué rapidez actúa cada uno?

## Nivel 2: aplicar la ecuación

Usá Henderson–Hasselbalch:

$$
pH = pK_a + \log_{10}\frac{[A^-]}{[HA]} \qquad\Longrightarrow\qquad pH = 6{,}1 + \log_{10}\frac{[HCO_3^-]}{0{,}03 \cdot pCO_2}
$$

3. Con $[HCO_3^-] = 24\ \text{mEq/L}$ y $pCO_2 = 40\ \text{mmHg}$, calculá el pH.
4. Si la $pCO_2$ sube de golpe a 60 mmHg y el bicarbonato casi no cambia, ¿qué pH esperás?

## Nivel 3: integrar

5. Un paciente con vómitos incoercibles tiene `pH 7,52` y `HCO3 38 mEq/L`. ¿Qué trastorno tiene y qué $pCO_2$ esperarías si compensa bien? Pista: $pCO_2 \approx 0{,}7 \cdot [HCO_3^-] + 21 \pm 2$.
6. ¿Por qué ese paciente puede tener orina ácida a pesar de la alcalosis? Pensá en el potasio y en la aldosterona.

Mandame tu respuesta a la pregunta 1 cuando quieras.)md");
}

} // namespace noravi::demo
