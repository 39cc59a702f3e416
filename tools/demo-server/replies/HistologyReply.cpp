/*
 * Supplies a fixed Spanish histology lesson on the alveolar-capillary barrier, linking what the
 * microscope shows to gas diffusion, surface tension and disease. One function without input or
 * state returns the text.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// The symbols tie the sections together: A and T from the diffusion formula come back in the
// clinical list, so renaming one means changing both places. The thickness T is a denominator,
// which is why fibrosis lowers the flow. In the Laplace formula, halving r doubles P at equal
// tension. The resolution limit is 0.61 × 550 / 1.4, about 240 nm.
QString histologyReply() {
    // The square root of molar mass alone would favour O2 over CO2, by a factor of about 0.85 from
    // √(32/44), so the twentyfold advantage in the text comes from solubility. Keep solubility in
    // that proportion, or the stated figure no longer follows.
    return QString::fromUtf8(R"md(# Barrera alveolocapilar: estructura, función y clínica

Buenísimo, vamos con **Histología**. Te propongo un tema que integra todo: cómo la estructura microscópica del alvéolo explica el intercambio gaseoso.

## Qué vas a ver al microscopio

- **Neumocitos tipo I**: epitelio plano simple, muy delgado; cubren cerca del 95 % de la superficie alveolar.
- **Neumocitos tipo II**: cúbicos, con cuerpos lamelares; producen surfactante y son las células madre del epitelio alveolar.
- **Macrófagos alveolares**: en la luz o en los tabiques; cuando fagocitan hemosiderina se los llama células de la insuficiencia cardíaca.
- **Endotelio capilar continuo**: en la porción delgada del tabique comparte con el epitelio una lámina basal fusionada.

## De la estructura a la función

La barrera completa (surfactante, neumocito I, lámina basal fusionada y endotelio) mide apenas $0{,}2$ a $0{,}6\ \mu\text{m}$. Eso importa por la ley de Fick de la difusión:

$$
\dot{V}_{gas} = \frac{A \cdot D \cdot (P_1 - P_2)}{T}
$$

1. $A$ es el área de intercambio: unos $70\ \text{m}^2$ gracias a cientos de millones de alvéolos.
2. $T$ es el espesor de la barrera: cuanto más fina, más flujo.
3. $D$ depende del gas, $D \propto \frac{\text{solubilidad}}{\sqrt{PM}}$; por eso el $CO_2$ difunde unas 20 veces mejor que el $O_2$.

### El surfactante y la ley de Laplace

La presión necesaria para mantener abierto un alvéolo de radio $r$ con tensión superficial $\gamma$ es:

$$
P = \frac{2\gamma}{r}
$$

Sin surfactante, los alvéolos chicos se vaciarían en los grandes y colapsarían. El surfactante baja $\gamma$, sobre todo cuando el alvéolo se achica en la espiración.

## Correlación clínica

- **Fibrosis pulmonar**: engrosa el tabique, sube $T$ y cae la difusión; la `DLCO` disminuye.
- **Enfisema**: destruye tabiques y reduce $A$.
- **Síndrome de dificultad respiratoria del recién nacido**: falta surfactante porque los neumocitos II todavía son inmaduros; por eso se indican corticoides prenatales ante un parto prematuro.

## Un detalle técnico que conviene saber

Con microscopía óptica no vas a distinguir la lámina basal fusionada. El límite de resolución es:

$$
d = \frac{0{,}61\,\lambda}{AN} \approx \frac{0{,}61 \times 550\ \text{nm}}{1{,}4} \approx 240\ \text{nm}
$$

Para verla hace falta microscopía electrónica. En un preparado con `H-E`, fijate en los núcleos aplanados de los neumocitos I: su citoplasma casi no se ve.

¿Seguimos con el **epitelio respiratorio de conducción** o preferís repasar **tejido conectivo**?)md");
}

} // namespace noravi::demo
