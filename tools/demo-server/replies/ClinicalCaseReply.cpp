/*
 * Supplies a fixed Spanish teaching case of reduced urine output, which leads the reader from
 * history and laboratory values through numbered reasoning to treatment, a summary and two open
 * questions. The single function has no parameters, so the text cannot react to what the reader
 * answers.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// The patient's figures are repeated in later formulas and must change together. Creatinine 2.4,
// sodium 134 and the urine values give FE_Na = 12 × 2.4 / (134 × 120) × 100, about 0.18 %. Age 78,
// weight 70 and the same creatinine give 62 × 70 / (72 × 2.4), about 25 mL/min. The oliguria claim
// also rests on the weight: 350 mL / 70 kg / 24 h is about 0.21 mL/kg/h, below the 0.5 limit.
QString clinicalCaseReply() {
    // Displayed formulas and plain paragraphs interrupt the numbered steps, so each step carries
    // its own number in the text and the list resumes at 3 and 4. Inserting a step means
    // renumbering the later ones by hand.
    return QString::fromUtf8(R"md(# Caso clínico: oliguria en un paciente mayor

Vamos a resolverlo juntos. Te doy los datos por partes: en cada paso pensá vos primero y después leé el razonamiento.

## Presentación

Hombre de 78 años, 70 kg, hipertenso tratado con enalapril e hidroclorotiazida. Desde hace tres días tiene diarrea acuosa abundante y casi no come. Consulta por mareos al pararse y porque orina muy poco.

## Signos

- Tensión arterial 95/60 mmHg acostado, con caída ortostática de 20 mmHg.
- Frecuencia cardíaca de 108 por minuto.
- Mucosas secas y relleno capilar enlentecido.
- Diuresis de unos 350 mL en 24 horas: oliguria, menos de $0{,}5\ \text{mL/kg/h}$.

## Laboratorio

- Creatinina `2,4 mg/dL` (hace un mes: `1,0 mg/dL`).
- Urea `110 mg/dL`, sodio `134 mEq/L`, potasio `5,4 mEq/L`.
- Orina: sodio `12 mEq/L`, creatinina `120 mg/dL`, sedimento sin cilindros granulosos.

## Razonamiento, paso a paso

1. **¿Hay injuria renal aguda?** Sí: la creatinina superó 1,5 veces la basal y hay oliguria.
2. **¿Es prerrenal, renal o posrenal?** La historia (pérdidas, hipotensión, IECA y diurético) apunta a prerrenal. Confirmalo con la fracción excretada de sodio:

$$
FE_{Na} = \frac{U_{Na} \cdot P_{Cr}}{P_{Na} \cdot U_{Cr}} \times 100 = \frac{12 \times 2{,}4}{134 \times 120} \times 100 \approx 0{,}18\,\%
$$

Una $FE_{Na} < 1\,\%$ indica que el túbulo retiene sodio con avidez: el riñón está sano pero mal perfundido. En la necrosis tubular aguda suele superar el 2 %. Ojo: con diuréticos puede salir falsamente alta; ahí ayuda la fracción excretada de urea (menor de 35 % sugiere causa prerrenal).

3. **¿Cuánto filtra hoy?** El aclaramiento de una sustancia es el volumen de plasma que queda libre de ella por unidad de tiempo:

$$
Cl_x = \frac{U_x \cdot \dot{V}}{P_x}
$$

Con la creatinina en ascenso ninguna estimación es confiable, pero para ajustar dosis se usa Cockcroft–Gault:

$$
Cl_{Cr} = \frac{(140 - \text{edad}) \cdot \text{peso}}{72 \cdot Cr_p} = \frac{(140 - 78) \cdot 70}{72 \cdot 2{,}4} \approx 25\ \text{mL/min}
$$

4. **Fisiopatología**: la hipovolemia baja la presión de perfusión renal, y el enalapril impide la vasoconstricción de la arteriola eferente mediada por angiotensina II, así que el filtrado cae más de lo esperable. La urea sube más que la creatinina porque se reabsorbe junto con el agua.
5. **Conducta**: suspender enalapril e hidroclorotiazida, expandir con cristaloides y controlar diuresis horaria, potasio y creatinina.

## Lo que tenés que llevarte

- **Prerrenal**: $FE_{Na} < 1\,\%$, relación urea/creatinina alta, sedimento inactivo.
- **Necrosis tubular aguda**: $FE_{Na} > 2\,\%$ y cilindros granulosos pardos.
- **Posrenal**: pensalo siempre en un hombre mayor; pedí una ecografía para descartar obstrucción.

### Tu turno

1. ¿Cómo esperarías la $FE_{Na}$ si hubiera recibido furosemida unas horas antes?
2. ¿Por qué está alto el potasio?

Respondeme y seguimos con la evolución del caso.)md");
}

} // namespace noravi::demo
