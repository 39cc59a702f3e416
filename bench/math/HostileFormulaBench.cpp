// What a hostile 10 KB formula costs the user-interface thread: TeX → picture (parse, layout, the budget's
// verdict) and the painting of the tiles the formula element makes of it, uncached. The counters say how
// each one ended: 1 for its error line, 0 for a formula.

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace noravi::math;

namespace {

constexpr float pixelSize = 14;
constexpr int tileSide = 1024;

QString repeated(const char* piece, int times, const char* open = "", const char* close = "") {
    return QString::fromLatin1(open) + QString::fromLatin1(piece).repeated(times) +
           QString::fromLatin1(close);
}

// About 10 KB each.
const std::vector<std::pair<const char*, QString>>& hostile() {
    static const std::vector<std::pair<const char*, QString>> formulas{
        {"ce_arrows", repeated("->", 5000, "\\ce{", "}")},
        {"ce_equilibria", repeated("<=>", 3333, "\\ce{", "}")},
        {"xrightarrow", repeated("\\xrightarrow{}", 700)},
        {"overbrace", repeated("\\overbrace{x}", 770)},
        {"left_right", repeated("\\left(\\right)", 770)},
        {"tall_delimiters", repeated("x\\\\", 3300, "\\left(\\begin{matrix}", "\\end{matrix}\\right)")},
        {"glyphs", repeated("a+", 5000)},
        {"sqrt", repeated("\\sqrt{x}", 1250)},
    };
    return formulas;
}

// The formula element's tiles: whole tiles of the picture, only those the ink meets.
void paintTiles(const Formula& formula) {
    if (formula.isError())
        return;
    const QRectF bounds = formula.paintBounds().adjusted(-1, -1, 1, 1);
    const qreal area = bounds.width() * bounds.height();
    const qreal scale = area > 8.0 * 1024 * 1024 ? std::sqrt(8.0 * 1024 * 1024 / area) : 1;
    const int width = static_cast<int>(std::ceil(bounds.width() * scale));
    const int height = static_cast<int>(std::ceil(bounds.height() * scale));
    for (int top = 0; top < height; top += tileSide) {
        for (int left = 0; left < width; left += tileSide) {
            const QRectF tile(bounds.left() + left / scale, bounds.top() + top / scale, tileSide / scale,
                              tileSide / scale);
            if (!formula.meets(tile))
                continue;
            QImage image(std::min(tileSide, width - left), std::min(tileSide, height - top),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.scale(scale, scale);
            painter.translate(-tile.topLeft());
            paintFormula(painter, formula, QPointF(0, 0), Qt::black);
        }
    }
}

void hostileFormula(benchmark::State& state, const QString& tex) {
    FormulaRenderer& renderer = FormulaRenderer::instance();
    bool error = false;
    for (auto _ : state) {
        renderer.cache().clear();
        const auto formula = renderer.render(tex, pixelSize);
        paintTiles(*formula);
        error = formula->isError();
    }
    state.counters["error_line"] = error ? 1 : 0;
    state.counters["tex_bytes"] = static_cast<double>(tex.toUtf8().size());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FormulaRenderer::instance().warmUp();
    // KaTeX loads once, before any timing (the native parser declines \ce today).
    FormulaRenderer::instance().render(QStringLiteral("\\ce{H2O}"), pixelSize);
    for (const auto& [name, tex] : hostile())
        benchmark::RegisterBenchmark(name, hostileFormula, tex)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
