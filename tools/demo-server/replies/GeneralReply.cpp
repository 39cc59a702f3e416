/*
 * Supplies the fixed Spanish reply that introduces the demo server, lists what can be asked and
 * shows how formulas look and can be reused.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// The sample formula can be checked by hand: 200 − 150 leaves 50 mL/L, and 250 mL/min divided by
// that gives 5 L/min. Change its numbers together.
QString generalReply() {
    // The text must start with its "# " title and end without a line break, and keep at least one
    // smaller heading, bullet, numbered item, bold, code, inline formula and displayed formula, as
    // the reply tests demand all of them. It is decoded as UTF-8, so the source has to be saved
    // that way.
    return QString::fromUtf8(R"md(# Contame qué querés estudiar

Para explicarte bien necesito saber el tema. Mientras tanto, te cuento con quién hablás: este es el **servidor de demostración** de Noravi IA, que responde con textos de estudio ya preparados para que puedas probar la aplicación sin un asistente real.

## Qué podés pedirme

- Un tema de **Biología Celular**, **Histología**, **Embriología**, **Genética**, **Anatomía** o **Medicina Interna**.
- Un **caso clínico** para resolver paso a paso.
- **Preguntas progresivas** para practicar, o **comparar** dos conceptos.
- Que mire una imagen o un PDF que adjuntes.

## Cómo sacarle provecho

1. Decime el tema y el nivel, por ejemplo: `Explicame la ecuación de Nernst para segundo año`.
2. Pedí que relacione estructura, función y clínica.
3. Cerrá cada tema con preguntas para autoevaluarte.

## Así se ven las fórmulas

En línea, como el gasto cardíaco según el principio de Fick, $Q = \frac{\dot{V}_{O_2}}{C_{aO_2} - C_{vO_2}}$, y destacadas, como este cálculo con valores de reposo:

$$
Q = \frac{250\ \text{mL/min}}{200\ \text{mL/L} - 150\ \text{mL/L}} = 5\ \text{L/min}
$$

### Fijate

El principio de Fick es conservación de la masa: el oxígeno que consume el cuerpo es el mismo que el pulmón le agrega a la sangre que pasa por él.

## Llevate lo que aprendiste

- Hacé clic derecho sobre cualquier fórmula, como las de arriba: podés **copiar el LaTeX**, copiarla **para Word** o LibreOffice (se pega como ecuación), **copiar la imagen** o **ampliarla**.
- Con el botón **Crear tarjeta**, debajo del de copiar, esta respuesta se vuelve una tarjeta de repaso; si seleccionás una parte del texto, el clic derecho ofrece **Crear tarjeta con la selección**.
- El botón **Tarjetas** de la barra de arriba junta todas tus tarjetas, y **Exportar a Anki…** las guarda en un mazo "Noravi IA" listo para importar.

¿Por dónde querés arrancar?)md");
}

} // namespace noravi::demo
