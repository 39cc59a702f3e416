// Any bytes as MathML: read, laid out, flattened and painted. Every input must end in a formula or an
// error line, without a crash, a sanitizer report, a hang or unbounded memory.

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application object lives until the process ends: fonts need it.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString mathml =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto formula = noravi::math::FormulaRenderer::instance().renderMathml(mathml, 14);
    if (formula->isError()) {
        if (formula->errorLine().isEmpty())
            std::abort();
        return 0;
    }
    static QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    noravi::math::paintFormula(painter, *formula, QPointF(2, 40), Qt::black);
    return 0;
}
