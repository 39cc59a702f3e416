/*
 * Supplies a ready-made Spanish lesson on the resting membrane potential, going from the ion pump
 * through the Nernst and Goldman–Hodgkin–Katz equations to clinical examples and review questions.
 * Its one function takes no input and keeps no state, so each call builds the same string again.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// The potassium example is a chain, so a changed concentration must be carried through it: 4/140
// is about 0.029, its base-10 logarithm about -1.54, and 61.5 × -1.54 gives the -95 mV. For review
// question 2, going from 140 to 120 mM moves E_Na by 61.5 × log10(120/140), about -4 mV, whatever
// the inside concentration is.
QString cellBiologyReply() {
    // The raw literal keeps TeX backslashes as typed; in an ordinary literal `\frac` would begin
    // with a form feed. Decimal commas inside formulas are written `{,}` because TeX otherwise
    // adds a space after a comma, as in a list.
    return QString::fromUtf8(R"md(# Potencial de membrana en reposo

Dale, arranquemos por un tema central de **Biología Celular**: por qué el interior de la célula es negativo y cómo eso sostiene la excitabilidad de neuronas y músculo.

## La idea en una línea

La bicapa lipídica es casi impermeable a los iones; el gradiente que arma la bomba `Na+/K+-ATPasa`, sumado a la salida de potasio por canales de fuga, deja el interior a unos $-70\ \text{mV}$ respecto del exterior.

## Los actores

- **Bomba Na⁺/K⁺-ATPasa**: saca 3 $Na^+$ y mete 2 $K^+$ por cada ATP. Es electrogénica, pero su papel principal es mantener los gradientes.
- **Canales de fuga de K⁺**: en reposo, la membrana es mucho más permeable al potasio que al sodio (del orden de 25 a 100 veces).
- **Aniones intracelulares**: proteínas y fosfatos que no atraviesan la membrana y aportan carga negativa fija.

La reacción que paga todo ese trabajo:

$$
\ce{ATP + H2O -> ADP + P_i} \qquad \Delta G^{\circ\prime} \approx -30{,}5\ \text{kJ/mol}
$$

## Ecuación de Nernst

Para un solo ion, el potencial de equilibrio es el voltaje que compensa exactamente la tendencia a difundir a favor de su gradiente:

$$
E_{ion} = \frac{RT}{zF}\,\ln\frac{[\text{ion}]_{e}}{[\text{ion}]_{i}}
$$

A 37 °C y pasando a logaritmo decimal queda la forma práctica:

$$
E_{ion} \approx \frac{61{,}5\ \text{mV}}{z}\,\log_{10}\frac{[\text{ion}]_{e}}{[\text{ion}]_{i}}
$$

### Ejemplo con potasio

1. Tomá $[K^+]_e = 4\ \text{mM}$ y $[K^+]_i = 140\ \text{mM}$.
2. El cociente es $4/140 \approx 0{,}029$ y su logaritmo, $\approx -1{,}54$.
3. Entonces $E_K \approx 61{,}5 \times (-1{,}54) \approx -95\ \text{mV}$.

Fijate que el potencial de reposo real queda cerca de $E_K$ pero no llega: el sodio también se filtra un poco y arrastra el valor hacia $E_{Na} \approx +60\ \text{mV}$.

## Goldman–Hodgkin–Katz

Cuando varios iones contribuyen, cada uno pesa según su permeabilidad:

$$
V_m = \frac{RT}{F}\,\ln\frac{P_K[K^+]_e + P_{Na}[Na^+]_e + P_{Cl}[Cl^-]_i}{P_K[K^+]_i + P_{Na}[Na^+]_i + P_{Cl}[Cl^-]_e}
$$

Por eso el potencial de reposo depende sobre todo del potasio, y el potencial de acción aparece cuando $P_{Na}$ aumenta de golpe.

## Correlación clínica

- **Hiperpotasemia**: al subir $[K^+]_e$, $E_K$ se vuelve menos negativo, la membrana se despolariza en parte y los canales de sodio quedan inactivados. Resultado: trastornos de conducción y arritmias graves.
- **Hipopotasemia**: hiperpolariza la membrana y da debilidad muscular e íleo.
* **Digoxina**: inhibe la bomba; sube el sodio intracelular y, por el intercambiador `NCX`, también el calcio, con más fuerza de contracción.

### Para repasar

1. ¿Por qué la bomba es imprescindible aunque su aporte eléctrico directo sea pequeño?
2. ¿Qué le pasa a $E_{Na}$ si el sodio extracelular baja de 140 a 120 mM?

Si querés, seguimos con el **potencial de acción** y sus fases.)md");
}

} // namespace noravi::demo
