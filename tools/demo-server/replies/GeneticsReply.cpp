/*
 * Supplies a fixed Spanish genetics lesson that uses cystic fibrosis to connect a gene defect,
 * recessive inheritance, Hardy–Weinberg frequencies and counselling risks. One function without
 * parameters returns the complete text.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// The figure of 1 in 2500 drives the later results: q is 1/50, carriers are about 2q = 1/25, and
// the counselling risk is 2/3 × 1/25 × 1/4 = 1/150. The exact 2pq is 0.0392, so the approximation
// holds only while q is small. The 2/3 comes from leaving out the affected quarter: two of the
// three remaining equal shares are Aa. Practice question 1 works the same way: 1 in 10,000 gives q
// = 1/100 and about 1 in 50 carriers.
QString geneticsReply() {
    // Numbers follow Spanish usage, so the point in `10.000` separates thousands and is not a
    // decimal mark.
    return QString::fromUtf8(R"md(# Herencia autosómica recesiva y equilibrio de Hardy–Weinberg

Vamos con **Genética**, uniendo mecanismo, herencia y clínica con un ejemplo clásico: la fibrosis quística.

## El mecanismo

- El gen `CFTR` (cromosoma 7) codifica un canal de cloruro regulado por AMPc.
- La variante más frecuente, `F508del`, produce una proteína mal plegada que se degrada antes de llegar a la membrana.
- Sin salida de cloruro, las secreciones se deshidratan: moco espeso en bronquios, páncreas, intestino y conductos deferentes.

## El patrón de herencia

Con dos progenitores portadores ($Aa \times Aa$):

1. $\frac{1}{4}$ de los hijos son sanos no portadores ($AA$).
2. $\frac{1}{2}$ son portadores sanos ($Aa$).
3. $\frac{1}{4}$ están afectados ($aa$).

Fijate que entre los hijos **sanos** la probabilidad de ser portador es $\frac{2}{3}$, no $\frac{1}{2}$: es un error típico de examen.

## Hardy–Weinberg

En una población grande, con apareamiento al azar y sin selección, migración ni mutaciones nuevas, las frecuencias se mantienen de una generación a otra:

$$
p + q = 1 \qquad\qquad p^2 + 2pq + q^2 = 1
$$

- $p^2$: homocigotas para el alelo normal.
- $2pq$: heterocigotas, es decir, portadores.
- $q^2$: homocigotas para el alelo patogénico, los afectados.

### Ejemplo numérico

Si la enfermedad afecta a 1 de cada 2500 nacidos:

$$
q^2 = \frac{1}{2500} \;\Rightarrow\; q = \frac{1}{50} \;\Rightarrow\; 2pq \approx 2 \cdot \frac{1}{50} = \frac{1}{25}
$$

O sea, 1 de cada 25 personas es portadora aunque solo 1 de cada 2500 esté enferma. Cuando $q$ es chico, $p \approx 1$ y la frecuencia de portadores es aproximadamente $2q$.

## Correlación clínica

- **Pesquisa neonatal**: tripsinógeno inmunorreactivo elevado, con confirmación por test del sudor (cloruro $\geq 60\ \text{mmol/L}$).
- **Asesoramiento genético**: una persona sana con un hermano afectado tiene riesgo $\frac{2}{3}$ de ser portadora; con una pareja de la población general, el riesgo de un hijo afectado es $\frac{2}{3} \cdot \frac{1}{25} \cdot \frac{1}{4} = \frac{1}{150}$.
- **Tratamiento dirigido**: los moduladores de `CFTR` corrigen el plegamiento o aumentan la apertura del canal, según la variante.

### Para practicar

1. Si una enfermedad recesiva afecta a 1 de cada 10.000 nacidos, ¿cuál es la frecuencia de portadores?
2. ¿Qué supuesto de Hardy–Weinberg se rompe en una población con mucha consanguinidad, y qué genotipo aumenta?

Contame tus respuestas y las corregimos juntos.)md");
}

} // namespace noravi::demo
