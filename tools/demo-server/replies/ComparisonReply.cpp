/*
 * Supplies the fixed Spanish reply about comparing two concepts, worked through with simple and
 * facilitated diffusion as the sample pair.
 */
#include "tools/demo-server/replies/StudyReplies.h"

namespace noravi::demo {

// Takes no input: the pair is the same whatever the user asked, and the text itself says so and
// ends by asking for the user's own two concepts. Besides the basic markup it uses a table, a
// quote with nested bullets, fenced R and Python code, a rule and links.
QString comparisonReply() {
    // The "md" delimiter is needed: the R code contains "[S] (mmol/L)", whose closing parenthesis
    // and quote would end a plain raw string. Raw text also keeps the TeX backslashes single. When
    // editing, keep "$$" out of the fenced blocks and close every inline marker on its own line,
    // table rows included, or the reply tests report a stray marker.
    return QString::fromUtf8(R"md(# Comparar dos conceptos: difusión simple y difusión facilitada

Buena estrategia: comparar obliga a entender. Como no me dijiste cuáles, te muestro el método con un par que se confunde mucho; después decime los tuyos y lo repetimos.

## El método

1. **Definí** cada concepto en una oración.
2. **Buscá el criterio** que los separa; acá, si hay o no una proteína que transporta.
3. **Compará** en los mismos ejes: mecanismo, cinética, especificidad, regulación, ejemplo y clínica.
4. **Cerrá** con una situación en la que la diferencia cambie una decisión.

## Difusión simple

- Las moléculas atraviesan la bicapa directamente, a favor de su gradiente.
- Es la vía de los gases y de las moléculas liposolubles: $O_2$, $CO_2$, hormonas esteroideas.
- El flujo es proporcional al gradiente y **no se satura**. Es la ley de Fick:

$$
J = -D\,\frac{dC}{dx} \qquad\Longrightarrow\qquad J = P\,(C_e - C_i)
$$

## Difusión facilitada

- Necesita una proteína: un canal o un transportador, por ejemplo `GLUT1` o `GLUT4` para la glucosa.
- También va a favor del gradiente y no gasta ATP.
- Es específica, puede inhibirse y **se satura**, con cinética de tipo Michaelis–Menten:

$$
J = \frac{J_{max}\,[S]}{K_m + [S]}
$$

## Lado a lado

| Criterio | Difusión simple | Difusión facilitada |
|:---|:---|:---|
| Proteína | no | canal o transportador (`GLUT1`) |
| Cinética | lineal, $J = P\,\Delta C$ | saturable, $J \le J_{max}$ |
| Especificidad | *baja* | alta |
| Gasto de ATP | 0 | 0 |

> Regla práctica: si el flujo *deja de crecer* al subir la concentración, pensá en un transportador.
> - Saturación
>   - Competencia entre sustratos

Si querés ver la curva, este código de R la dibuja:

```r
S <- seq(0, 20, by = 0.5)
Jmax <- 10; Km <- 2
plot(S, Jmax * S / (Km + S), type = "l", lwd = 2, col = "darkgreen", xlab = "[S] (mmol/L)", ylab = "J (mmol/min)", main = "Difusión facilitada: se satura cerca de Jmax")
abline(h = Jmax, lty = 2)  # la meseta: J_max
```

Y en Python, para comparar con Fick:

```python
import numpy as np
S = np.linspace(0, 20, 41)
fick = 0.5 * S
mm = 10 * S / (2 + S)
print(np.round(mm[-1], 2), "vs", fick[-1])
```

---

Más sobre el tema: [transporte de membrana](https://es.wikipedia.org/wiki/Transporte_de_membrana) o https://medlineplus.gov/spanish/.

## La diferencia en una frase

Si duplicás la concentración, en la difusión simple el flujo se duplica; en la facilitada, cerca de $J_{max}$, casi no cambia.

## Correlación clínica

- La insulina lleva más `GLUT4` a la membrana del músculo y del tejido adiposo: sube $J_{max}$, no la afinidad.
- En el túbulo proximal la glucosa se reabsorbe por `SGLT2`, un cotransporte activo secundario que también se satura: por encima de unos 180 a 200 mg/dL de glucemia aparece glucosuria.

¿Qué dos conceptos querés comparar?)md");
}

} // namespace noravi::demo
