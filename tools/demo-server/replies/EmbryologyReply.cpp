/*
 * Supplies a fixed Spanish lesson on the third and fourth weeks of development, opening with how
 * weeks are counted, then gastrulation, neurulation, clinical links and a laboratory rule. One
 * function without input or state returns the whole text.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// Days and weeks in the lesson count from fertilisation, except where the text speaks of
// gestational age, so a day 28 event falls near day 42 of gestation. The two due-date forms agree
// closely: from 1 January in a common year, 280 days lead to 8 October, and so do +7 days, -3
// months, +1 year. In the hCG formula, t is in hours, so 96 h gives a factor of 2² = 4.
QString embryologyReply() {
    // Greek letters and accents in the prose are UTF-8 characters, which `fromUtf8` decodes, while
    // formulas use TeX commands such as `\alpha`. The literal ends only at `)md"`, so the many
    // closing parentheses in the text need no escaping.
    return QString::fromUtf8(R"md(# Tercera y cuarta semana: gastrulación y neurulación

Perfecto, vamos con **Embriología** paso a paso. En estas dos semanas el disco bilaminar se vuelve trilaminar y se arma el plan corporal.

## Antes de empezar: cómo contar las semanas

Los textos de embriología cuentan desde la fecundación; en obstetricia se cuenta desde la fecha de la última menstruación (`FUM`). Acordate de la conversión:

$$
\text{edad gestacional} \approx \text{edad embrionaria} + 2\ \text{semanas}
$$

Y de la regla de Naegele para la fecha probable de parto:

$$
\text{FPP} = \text{FUM} + 280\ \text{días} \approx \text{FUM} + 7\ \text{días} - 3\ \text{meses} + 1\ \text{año}
$$

## Gastrulación, paso a paso

1. Aparece la **línea primitiva** en el epiblasto, con el nódulo primitivo en su extremo cefálico (días 15 a 16).
2. Células del epiblasto migran por la línea (transición epitelio-mesénquima) y desplazan al hipoblasto: se forma el **endodermo**.
3. Otras se ubican entre ambas capas: el **mesodermo**.
4. El epiblasto que queda en superficie pasa a ser **ectodermo**.
5. Del nódulo sale el proceso notocordal, que forma la **notocorda**: define el eje y va a inducir el tubo neural.

## Neurulación

- El nódulo y la notocorda liberan antagonistas de BMP (`noggin`, `chordin`) y el ectodermo que los cubre se engrosa: es la **placa neural**. Después, el `SHH` de la notocorda organiza la parte ventral del tubo.
- Los pliegues neurales se elevan y se fusionan desde la región cervical hacia ambos extremos.
- El **neuroporo anterior** cierra alrededor del día 25 y el **posterior**, alrededor del día 28.
- Las **crestas neurales** migran y forman ganglios, melanocitos, médula suprarrenal y buena parte del esqueleto facial.

### Mesodermo y somitas

El mesodermo paraxial se segmenta en somitas a un ritmo bastante constante, así que sirven para estimar la edad: unos 3 pares por día entre los días 20 y 30, hasta llegar a $42$ a $44$ pares. Cada somita se divide en esclerotomo, miotomo y dermatomo.

## Correlación clínica

- **Defectos del tubo neural**: si falla el cierre del neuroporo posterior, espina bífida; si falla el anterior, anencefalia. La $\alpha$-fetoproteína aumenta en suero materno y líquido amniótico.
- **Prevención**: ácido fólico desde antes de la concepción, porque el tubo cierra antes de que muchas personas sepan que están embarazadas.
- **Teratógenos**: de la semana 3 a la 8 (organogénesis) está el período de máxima sensibilidad.

### Un dato de laboratorio

En el embarazo temprano normal, la β-hCG se duplica aproximadamente cada 48 horas:

$$
\text{hCG}(t) \approx \text{hCG}_0 \cdot 2^{\,t/48\,\text{h}}
$$

Un ascenso mucho más lento hace pensar en un embarazo ectópico o no evolutivo.

¿Querés que sigamos con el **plegamiento del embrión** o con el **desarrollo del corazón**?)md");
}

} // namespace noravi::demo
