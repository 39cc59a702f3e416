/*
 * Supplies a fixed Spanish exercise that interprets one blood gas result in five ordered steps,
 * adds a delta ratio and ends with the diagnosis and a sodium correction. One function without
 * parameters returns it whole.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// The case values feed every calculation, so they must be edited as a set. 0.03 × 22 = 0.66 leads
// to pH 7.18, the expected pCO2 is 20 ± 2, so the measured 22 sits on the upper edge, and the gap
// is 136 - 108 = 28. The gap uses measured sodium; the corrected 142 would give 34 and break the
// delta ratio of 16/16 = 1.
QString internalMedicineReply() {
    // Steps 3 to 5 are each followed by a displayed formula, so the step numbers are typed out and
    // continue across the breaks.
    return QString::fromUtf8(R"md(# Razonamiento clínico: trastornos ácido-base paso a paso

Vamos a practicar **Medicina Interna** con un método que te sirve para cualquier gasometría. La clave es no saltearse pasos.

## El caso

Mujer de 24 años con diabetes tipo 1, vómitos y dolor abdominal de un día de evolución. Laboratorio: `pH 7,18`, `pCO2 22 mmHg`, `HCO3 8 mEq/L`, `Na 136 mEq/L`, `Cl 100 mEq/L`, glucemia `480 mg/dL`.

## Método en cinco pasos

1. **¿Acidemia o alcalemia?** El pH es 7,18: acidemia.
2. **¿El trastorno primario es metabólico o respiratorio?** El bicarbonato está bajo y la $pCO_2$ también baja: el primario es metabólico.
3. **¿Los valores son coherentes?** Comprobalo con Henderson–Hasselbalch:

$$
pH = 6{,}1 + \log_{10}\frac{[HCO_3^-]}{0{,}03 \cdot pCO_2} = 6{,}1 + \log_{10}\frac{8}{0{,}66} \approx 7{,}18
$$

4. **¿La compensación respiratoria es la esperada?** Usá la fórmula de Winter:

$$
pCO_2^{\,\text{esperada}} = 1{,}5 \cdot [HCO_3^-] + 8 \pm 2 = 1{,}5 \cdot 8 + 8 \pm 2 = 20 \pm 2
$$

La $pCO_2$ medida (22 mmHg) está dentro del rango: compensación adecuada, sin trastorno respiratorio agregado.

5. **¿Cuánto da el anión gap?**

$$
AG = [Na^+] - \left([Cl^-] + [HCO_3^-]\right) = 136 - (100 + 8) = 28
$$

El valor normal ronda $12 \pm 2$: es una acidosis metabólica con anión gap elevado.

### Un paso extra: el delta-delta

$$
\frac{\Delta AG}{\Delta HCO_3^-} = \frac{28 - 12}{24 - 8} = \frac{16}{16} = 1
$$

Entre 1 y 2, la acidosis con anión gap elevado explica todo. Menos de 1 sugiere una acidosis hiperclorémica asociada; más de 2, una alcalosis metabólica asociada (los vómitos podrían darla).

## Diagnóstico diferencial del anión gap elevado

- **Cetoacidosis**: diabética, alcohólica o por ayuno.
- **Acidosis láctica**: shock, sepsis, isquemia mesentérica.
- **Insuficiencia renal** avanzada.
- **Tóxicos**: metanol, etilenglicol, salicilatos. Pensá también en el gap osmolar.

## Conclusión

Cetoacidosis diabética, con acidosis metabólica de anión gap elevado y compensación respiratoria adecuada. Acordate de corregir el sodio por la glucemia:

$$
Na^+_{\text{corregido}} = Na^+_{\text{medido}} + 1{,}6 \cdot \frac{\text{glucemia} - 100}{100}
$$

Acá da $136 + 1{,}6 \times 3{,}8 \approx 142\ \text{mEq/L}$: ese es el valor que tenés que seguir mientras corregís la glucemia.

¿Te animás con otra gasometría? Pasame los valores y la resolvemos con el mismo método.)md");
}

} // namespace noravi::demo
