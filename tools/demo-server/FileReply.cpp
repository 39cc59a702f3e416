/*
 * Builds the Markdown answer to a message that carries a file, using just the file's name,
 * declared type and size. fileReply cleans the two client texts with asCodeSpanText, writes the
 * size with formatFileSize, and then appends one of two fixed study sections chosen by the type.
 * Since the name and type end up inside code spans, text that could close the span or open a
 * formula has to be changed first.
 */
#include "tools/demo-server/FileReply.h"

namespace noravi::demo {

namespace {

constexpr qsizetype maxShownNameLength = 120;
constexpr qsizetype maxShownTypeLength = 80;

QString withThousands(qint64 value) {
    QString digits = QString::number(value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return digits;
}

// The raw literal leaves the LaTeX backslashes as they are. The two forms of the rate agree
// because a large square holds 5 small ones: 4 large squares give 300 / 4 = 75 and 20 small ones
// give 1500 / 20 = 75.
const QString imageSection = QString::fromUtf8(R"md(## Cómo trabajaríamos una imagen

1. **Identificar qué es**: un preparado histológico, una radiografía, un electrocardiograma o un esquema.
2. **Describir antes de interpretar**: tinción y aumento, o proyección y técnica; qué estructuras se reconocen.
3. **Relacionar** lo que se ve con la función y con la clínica.

Dos cuentas que suelen hacer falta:

- En un preparado, el aumento total es $\text{objetivo} \times \text{ocular}$: con $40\times$ y $10\times$ ves a $400\times$.
- En un electrocardiograma a 25 mm/s, la frecuencia cardíaca sale de la distancia entre dos ondas R:

$$
FC = \frac{300}{\text{cuadrados grandes entre R y R}} = \frac{1500}{\text{cuadraditos entre R y R}}
$$)md");

// An example of the last point, with S and E both 0.9 in 1000 people: 100 ill gives VP = 90 and FP
// = 90, so VPP is 0.5, while 500 ill gives 450 and 50, so VPP is 0.9.
const QString documentSection = QString::fromUtf8(R"md(## Cómo trabajaríamos un documento

1. **Ubicar qué es**: un apunte, una guía de práctica, un artículo o un informe de laboratorio.
2. **Extraer las ideas clave** y armar un resumen con preguntas de repaso.
3. Si es un artículo, **leer críticamente** los resultados.

Por ejemplo, para evaluar una prueba diagnóstica:

$$
S = \frac{VP}{VP + FN} \qquad E = \frac{VN}{VN + FP} \qquad VPP = \frac{VP}{VP + FP}
$$

- La sensibilidad $S$ y la especificidad $E$ son propias de la prueba.
- El valor predictivo positivo $VPP$ depende además de la prevalencia: la misma prueba rinde distinto en otra población.)md");

} // namespace

QString formatFileSize(qint64 bytes) {
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    // Tenths of the unit, rounded; a value that rounds up to 1024 units moves to the next unit.
    qint64 unit = 1024;
    QString unitName = QStringLiteral("KB");
    // 1048524 bytes round to 10239 tenths and stay at "1.023,9 KB"; one byte more reaches 10240
    // and is shown as "1,0 MB". MB is the largest unit, so bigger files just get more digits.
    if ((bytes * 10 + unit / 2) / unit >= 10240) {
        unit = 1024 * 1024;
        unitName = QStringLiteral("MB");
    }
    // Adding half a unit before dividing rounds to the nearest tenth without floating point: for
    // 1536 bytes, (15360 + 512) / 1024 = 15, shown as "1,5 KB".
    const qint64 tenths = (bytes * 10 + unit / 2) / unit;
    return QStringLiteral("%1,%2 %3 (%4 bytes)")
        .arg(withThousands(tenths / 10))
        .arg(tenths % 10)
        .arg(unitName, withThousands(bytes));
}

QString asCodeSpanText(const QString& text, qsizetype maxLength) {
    QString safe;
    safe.reserve(qMin(text.size(), maxLength + 1));
    for (const QChar c : text) {
        if (c == u'`')
            safe.append(u'\'');
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            safe.append(u' ');
        // Two dollar signs in a row would open a displayed formula anywhere in the reply.
        else if (c == u'$' && safe.endsWith(u'$'))
            safe.append(QStringLiteral("\u200B$"));
        else
            safe.append(c);
    }
    // Measured on the changed text, since each zero-width space added above makes it longer than
    // the input.
    if (safe.size() > maxLength) {
        qsizetype cut = maxLength;
        // The cut would fall between the two halves of a surrogate pair and leave a broken
        // character, so the whole pair is dropped.
        if (safe.at(cut).isLowSurrogate())
            --cut;
        safe = safe.left(cut) + QStringLiteral("…");
    }
    return safe;
}

QString fileReply(const FileInfo& file) {
    const QString name =
        file.name.isEmpty() ? QStringLiteral("(sin nombre)") : asCodeSpanText(file.name, maxShownNameLength);
    const QString type = file.mimeType.isEmpty() ? QStringLiteral("(sin tipo)")
                                                 : asCodeSpanText(file.mimeType, maxShownTypeLength);
    // Tests the type as received, not the shortened text made for display. The prefix covers each
    // image subtype, while PDF needs an exact match apart from case.
    const bool isImage = file.mimeType.startsWith(QStringLiteral("image/"), Qt::CaseInsensitive);
    const bool isPdf = file.mimeType.compare(QStringLiteral("application/pdf"), Qt::CaseInsensitive) == 0;

    QString reply = QStringLiteral("# Recibí tu archivo\n\n");
    // Each client value fills a string of its own, so a file named "%1" is not taken for a
    // placeholder by a later arg().
    reply += QStringLiteral("- **Nombre**: `%1`\n").arg(name);
    reply += QStringLiteral("- **Tipo**: `%1`\n").arg(type);
    reply += QStringLiteral("- **Tamaño**: %1\n\n").arg(formatFileSize(file.size));
    reply += QString::fromUtf8(
        "Este es el **servidor de demostración**, así que no leo el contenido del archivo: un "
        "asistente real lo analizaría con finalidad educativa. Igual te cuento cómo lo "
        "trabajaríamos juntos.\n\n");
    // An empty type also lands here, so it gets this notice and the document section.
    if (!isImage && !isPdf) {
        reply += QString::fromUtf8("Fijate que no es una imagen ni un PDF, los dos formatos que acepta la "
                                   "aplicación; lo trato como un documento.\n\n");
    }
    reply += isImage ? imageSection : documentSection;
    reply += QString::fromUtf8("\n\n¿Qué querés que busquemos en él?");
    return reply;
}

} // namespace noravi::demo
