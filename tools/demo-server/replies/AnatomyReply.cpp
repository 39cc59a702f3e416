/*
 * Supplies the fixed Markdown answer for the Anatomy topic, a lesson on the coronary circulation.
 * It takes no input: the message only decides, through chooseTopic, that this text is sent. For
 * example, "arterias coronarias" scores 1 + 2 = 3 for Anatomy and nothing elsewhere, so
 * replyForTopic calls this function.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// Builds a new string on each call, so a caller may change its copy freely. The line breaks and
// backslashes stay plain here; they are escaped later, when the reply is written out as JSON.
QString anatomyReply() {
    // The raw literal ends only at its md delimiter, so parentheses and LaTeX backslashes need no
    // escaping. In the wall tension formula, doubling r and halving h multiplies T by 2 * 2 = 4,
    // which is the case of the dilated, thin-walled ventricle that the text describes.
    return QString::fromUtf8(R"md(# Irrigación coronaria: estructura, relaciones y función

Vamos con **Anatomía**, integrando estructura, relaciones anatómicas y función. Elegí la circulación coronaria porque la vas a usar en todo el ciclo clínico.

## Origen y recorrido

- **Coronaria izquierda (tronco)**: nace del seno aórtico izquierdo, pasa entre el tronco pulmonar y la orejuela izquierda y enseguida se divide.
- **Descendente anterior**: baja por el surco interventricular anterior; irriga la cara anterior del ventrículo izquierdo y los dos tercios anteriores del tabique.
- **Circunfleja**: recorre el surco coronario izquierdo; irriga la cara lateral y, a veces, parte de la posterior.
- **Coronaria derecha**: nace del seno aórtico derecho y sigue el surco coronario derecho; da la arteria del nódulo sinusal (en cerca del 60 % de las personas) y la del nódulo auriculoventricular (en cerca del 80 %).

### Dominancia

La arteria que da la **descendente posterior** define la dominancia; en la mayoría de las personas es la coronaria derecha.

## Función: por qué el flujo coronario izquierdo es diastólico

1. En sístole, el miocardio del ventrículo izquierdo comprime los vasos intramurales.
2. Por eso el ventrículo izquierdo se perfunde sobre todo en diástole; la taquicardia acorta la diástole y reduce el tiempo de perfusión.
3. El subendocardio, el más comprimido, es la zona más vulnerable a la isquemia.

La tensión de la pared, que determina el consumo de oxígeno, sigue la ley de Laplace:

$$
T = \frac{P \cdot r}{2h}
$$

Un ventrículo dilatado ($r$ grande) con pared fina ($h$ chico) trabaja con más tensión y necesita más $O_2$.

## Estenosis y flujo: Poiseuille

$$
Q = \frac{\pi\, r^4\, \Delta P}{8\, \eta\, L}
$$

Como el flujo depende de $r^4$, si el radio se reduce a la mitad el flujo cae a $\left(\tfrac{1}{2}\right)^4 = \tfrac{1}{16}$, con todo lo demás constante. Por eso una placa que parece moderada puede ser hemodinámicamente significativa.

## Correlación clínica

- Oclusión de la **descendente anterior**: infarto anterior, con cambios en `V1` a `V4`.
- Oclusión de la **coronaria derecha**: infarto inferior (`DII`, `DIII`, `aVF`), con riesgo de bradicardia y bloqueo AV por compromiso del nódulo.
- Oclusión de la **circunfleja**: infarto lateral (`DI`, `aVL`, `V5`, `V6`).

¿Querés que sigamos con el **drenaje venoso del corazón** o con el **sistema de conducción**?)md");
}

} // namespace noravi::demo
